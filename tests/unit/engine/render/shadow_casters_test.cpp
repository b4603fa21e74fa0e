#include "engine/render/shadow_casters.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/math.h"

namespace engine {
namespace {

const glm::mat4 kLight = glm::ortho(-24.0f, 24.0f, -24.0f, 24.0f, -300.0f, 300.0f);

glm::mat4 at(Vec3 position) { return glm::translate(glm::mat4(1), position); }

// The second caster reaches 2 m from its origin.
constexpr float kReach = 2;

// Two casters under one light: the set a map was drawn from.
ShadowCasters drawnSet() {
  ShadowCasters set;
  set.clear(kLight);
  set.add(7, at({0, 1, 0}), 1);
  set.add(9, at({3, 0, 2}), kReach);
  return set;
}

// A map serves a frame only when that frame's set is the one it was drawn
// from: the light's view, the casters' meshes, number and order, and their
// poses to within the rounding noise of a body at rest; a turn counts by
// how far it moves the caster's farthest point.
TEST(ShadowCastersTest, OnlyTheSameLightAndCastersAtRestAreTheSame) {
  struct Case {
    const char* name;
    void (*build)(ShadowCasters&);
    bool same;
  };
  const Case cases[] = {
      {"the same", [](ShadowCasters& s) { s = drawnSet(); }, true},
      {"the light's box moved",
       [](ShadowCasters& s) {
         s = drawnSet();
         ShadowCasters moved;
         moved.clear(glm::translate(kLight, Vec3(0.1f, 0, 0)));
         moved.add(7, at({0, 1, 0}), 1);
         moved.add(9, at({3, 0, 2}), kReach);
         s = moved;
       },
       false},
      {"a caster at rest moved by rounding noise",
       [](ShadowCasters& s) {
         s.clear(kLight);
         s.add(7, at({0, 1 + 2e-6f, 0}), 1);
         s.add(9, glm::rotate(at({3, 0, 2 - 1e-6f}), 1e-7f, Vec3(0, 1, 0)), kReach);
       },
       true},
      {"a caster moved a millimetre",
       [](ShadowCasters& s) {
         s.clear(kLight);
         s.add(7, at({0, 1.001f, 0}), 1);
         s.add(9, at({3, 0, 2}), kReach);
       },
       false},
      {"a caster turned so its far end moved a millimetre",
       [](ShadowCasters& s) {
         s.clear(kLight);
         s.add(7, at({0, 1, 0}), 1);
         s.add(9, glm::rotate(at({3, 0, 2}), 0.001f / kReach, Vec3(0, 1, 0)), kReach);
       },
       false},
      {"a mesh was uploaded again",
       [](ShadowCasters& s) {
         s.clear(kLight);
         s.add(8, at({0, 1, 0}), 1);
         s.add(9, at({3, 0, 2}), kReach);
       },
       false},
      {"a caster left",
       [](ShadowCasters& s) {
         s.clear(kLight);
         s.add(7, at({0, 1, 0}), 1);
       },
       false},
      {"a caster came",
       [](ShadowCasters& s) {
         s = drawnSet();
         s.add(9, at({3, 0, 2}), kReach);
       },
       false},
      {"the casters swapped places",
       [](ShadowCasters& s) {
         s.clear(kLight);
         s.add(9, at({3, 0, 2}), kReach);
         s.add(7, at({0, 1, 0}), 1);
       },
       false},
      {"no casters against none", [](ShadowCasters& s) { s.clear(kLight); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShadowCasters now;
    c.build(now);
    EXPECT_EQ(now.sameAs(drawnSet()), c.same);
  }
  ShadowCasters empty, alsoEmpty;
  empty.clear(kLight);
  alsoEmpty.clear(kLight);
  EXPECT_TRUE(empty.sameAs(alsoEmpty)) << "a box with no casters is still the same box";
}

// A map keeps what it was drawn from by swapping with the frame's set; the
// frame's set is cleared before it is filled again, so it need not be emptied.
TEST(ShadowCastersTest, SwapExchangesTheSets) {
  ShadowCasters map, frame = drawnSet();
  map.clear(kLight);
  map.swap(frame);
  EXPECT_TRUE(map.sameAs(drawnSet()));
  EXPECT_EQ(frame.size(), 0u);
  frame.clear(kLight);
  frame.add(7, at({0, 1, 0}), 1);
  EXPECT_FALSE(map.sameAs(frame));
}

}  // namespace
}  // namespace engine

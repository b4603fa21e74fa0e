// Copies of an object template with bodies, colliders and a joint take part
// in the simulation like objects loaded with the scene.

#include <gtest/gtest.h>

#include "engine/core/object_template.h"
#include "engine/core/scene_loader.h"
#include "engine/platform/temporary_folder.h"
#include "physics_fixture.h"

namespace physicstest {
namespace {

// A pendulum rig: a kinematic hook and a bob hanging a metre under it on a
// ball joint that names the hook inside the template.
const char* const kPendulum = R"({
  "type": "ObjectTemplate",
  "object": {
    "name": "Rig",
    "children": [
      {"name": "Hook", "components": [
        {"type": "Collider", "fields": {"shape": 0, "size": [0.2, 0.2, 0.2]}},
        {"type": "RigidBody", "fields": {"isKinematic": true}}]},
      {"name": "Bob", "position": [0, -1, 0], "components": [
        {"type": "Collider", "fields": {"shape": 1, "radius": 0.2}},
        {"type": "RigidBody", "fields": {"mass": 5, "angularDrag": 0}},
        {"type": "BallJoint", "fields": {"connectedBody": "/Rig/Hook", "anchor": [0, 1, 0]}}]}
    ]
  }
})";

// Loads the rig from a JSON file through the asset loader, so the tests copy a parsed template
// rather than objects built by hand.
class TemplateCopyTest : public PhysicsTest {
 protected:
  TemplateCopyTest() {
    // The load below finds the type in this registry by name, so registration has to come first.
    registerObjectTemplates(registry);
    content.write("templates/pendulum.json", kPendulum);
    pendulum = static_cast<const ObjectTemplate*>(
        assets.load("templates/pendulum.json", *registry.findAsset("ObjectTemplate")));
  }
  Object& copyAt(Vec3 position, Object* parent = nullptr) {
    return scene.copyTemplate(*pendulum, parent, position, Quat(1, 0, 0, 0));
  }
  static Object& bob(Object& rig) { return *rig.child("Bob"); }
  // The bob's anchor lies a metre above its centre, on the hook's centre, so this stays near 1
  // while the joint holds.
  static float reach(Object& rig) {
    return glm::distance(bob(rig).position(), rig.child("Hook")->position());
  }

  // Declared before the assets, which take its path when they are constructed.
  engine::TemporaryFolder content;
  Assets assets{content.path(), registry};
  const ObjectTemplate* pendulum = nullptr;
};

TEST_F(TemplateCopyTest, CopiesSwingOnTheirOwnHooksIndependently) {
  start();
  Object& still = copyAt({0, 5, 0});
  Object& pushed = copyAt({4, 5, 0});
  // Both rigs carry the same path, "/Rig/Hook", so the second copy is the one that would show a
  // joint tied to the first rig's hook.
  EXPECT_EQ(bob(pushed).find<BallJoint>()->connectedBody, pushed.child("Hook")->find<RigidBody>())
      << "the joint names the copy's own hook";
  step();
  EXPECT_EQ(world.bodyCount(), 4u);
  // At 3 m/s the bob can rise about 9 / (2 * 9.81) = 0.46 m, which takes it some 0.84 m sideways
  // on its one-metre reach.
  bob(pushed).find<RigidBody>()->setVelocity({3, 0, 0});

  float pushedFurthest = 0;
  for (int i = 0; i < 50; ++i) {
    step();
    EXPECT_NEAR(reach(still), 1, 0.05f);
    EXPECT_NEAR(reach(pushed), 1, 0.05f) << "the joint holds the bob at its reach";
    // The maximum is kept because the bob may be back near the middle by the last step.
    pushedFurthest = std::max(pushedFurthest, std::abs(bob(pushed).position().x - 4));
  }
  EXPECT_GT(pushedFurthest, 0.5f) << "the pushed bob swings";
  EXPECT_NEAR(glm::distance(bob(still).position(), Vec3(0, 4, 0)), 0, 0.01f) << "the other hangs still";
}

TEST_F(TemplateCopyTest, WithoutTheJointTheBobFalls) {
  start();
  Object& rig = copyAt({0, 5, 0});
  bob(rig).find<BallJoint>()->destroy();
  scene.flushDestroys();
  run(0.5f);
  // Half a second of free fall is about 1.2 m, from 4 to roughly 2.8; a held bob would stay at 4.
  EXPECT_LT(bob(rig).position().y, 3.5f);
}

TEST_F(TemplateCopyTest, ACopyUnderAnInactiveParentJoinsTheWorldWhenTheParentDoes) {
  Object& shelf = object("Shelf", Vec3(0));
  shelf.setActive(false);
  start();
  Object& rig = copyAt({0, 5, 0}, &shelf);
  run(0.5f);
  EXPECT_EQ(world.bodyCount(), 0u);
  EXPECT_NEAR(bob(rig).position().y, 4, 1e-4f) << "nothing simulates it";
  shelf.setActive(true);
  step();
  EXPECT_EQ(world.bodyCount(), 2u);
  bob(rig).find<RigidBody>()->setVelocity({0, 0, 3});
  // About a quarter of the pendulum's swing period, so the bob is near its furthest when its z is
  // read.
  run(0.5f);
  EXPECT_NEAR(reach(rig), 1, 0.05f);
  EXPECT_GT(bob(rig).position().z, 0.3f);
}

}  // namespace
}  // namespace physicstest

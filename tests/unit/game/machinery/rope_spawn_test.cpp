// The towing rope: a chain of template copies stacked above the spawner,
// each jointed to the one below it, built and removed on request.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "../scene_frame.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/object_template.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/engine_types.h"
#include "game/game_types.h"
#include "game/machinery/rope_spawn.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec3;
using ::testing::HasSubstr;

// A 0.2 m link, light, whose joint meets the link below it halfway between
// their centres once both hang upside down.
const char* const kLink = R"({"type": "ObjectTemplate", "object": {
  "name": "Link", "tag": "Rope", "components": [
    {"type": "Collider", "fields": {"shape": 2, "radius": 0.03, "height": 0.2}},
    {"type": "RigidBody", "fields": {"mass": 0.2, "drag": 0.5}},
    {"type": "BallJoint", "fields": {"anchor": [0, 0.105, 0], "connectedAnchor": [0, -0.105, 0],
                                     "swingLimit": 40, "twistLimit": 15}}]}})";

// Fixture for the rope tests: a scene with physics attached, a link template loaded from a
// temporary folder, a spawner off the origin and a separate empty parent for the segments. The
// rope exists only once a test asks for it, so fields such as length or snaplast can still be set
// in the test body.
class RopeSpawnTest : public ::testing::Test {
 protected:
  // Seconds per frame, so frames(50) covers one second and frames(25) half a second.
  static constexpr float kStep = 0.02f;

  RopeSpawnTest() {
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    scene->attachPhysics(&world);
    // The file has to be in the temporary folder before the load in the next statement, because
    // assets reads from that folder.
    content.write("templates/link.json", kLink);
    // The cast is unchecked and relies on kLink being declared as an ObjectTemplate, the same type
    // that is looked up in the registry.
    link = static_cast<const engine::ObjectTemplate*>(
        assets.load("templates/link.json", *registry.findAsset("ObjectTemplate")));
    spawnerObject = &scene->createObject("RopeSpawner");
    spawnerObject->setPosition(kBase);
    // Segments get a parent of their own, so its child count is exactly the number of segments
    // made.
    segments = &scene->createObject("RopeSegments");
    rope = &spawnerObject->addComponent<RopeSpawn>();
    rope->partPrefab = link;
    rope->parentObject = segments;
  }
  // Unloading in the destructor body happens before any member is destroyed, so the scene's
  // objects go while the world, log, assets and registry still exist.
  ~RopeSpawnTest() override { scene->unload(); }

  void frames(int count = 1) {
    for (int i = 0; i < count; ++i) testing::runSceneFrame(*scene, time, kStep, &world);
  }
  // Looks a segment up by its name, which is its count in decimal starting at 1. A missing one
  // throws, so the test fails with the number instead of dereferencing null.
  Object& segment(int number) {
    Object* found = segments->child(std::to_string(number));
    if (!found) throw std::runtime_error("no segment " + std::to_string(number));
    return *found;
  }
  // Null for the first segment of a chain, which carries no joint.
  engine::BallJoint* jointOf(int number) { return segment(number).find<engine::BallJoint>(); }
  engine::RigidBody* bodyOf(int number) { return segment(number).find<engine::RigidBody>(); }
  // How far a segment's joint stands from the point it holds on the one below.
  float gapBelow(int number) {
    // Call this only for a segment with a joint, so from 2 upwards in a single chain; both the
    // joint and its connected body are dereferenced unchecked.
    const engine::BallJoint& joint = *jointOf(number);
    // Both anchors are compared in world space. As spawned, upside down and 0.21 apart, segment 2
    // has its anchor at 0.42 - 0.105 = 0.315 above the spawner and segment 1 holds 0.21 + 0.105 =
    // 0.315, so the gap starts at zero.
    return glm::distance(segment(number).transformPoint(joint.anchor),
                         joint.connectedBody->object().transformPoint(joint.connectedAnchor));
  }

  static constexpr Vec3 kBase{2, 1, -3};
  // Declaration order matters from here to the scene: the world, the assets and the scene take
  // references or pointers to members above them, and destruction runs in reverse.
  engine::Registry registry;
  engine::Time time;
  engine::Log log;
  engine::PhysicsWorld world{&log};
  engine::TemporaryFolder content;
  engine::Assets assets{content.path(), registry};
  const engine::ObjectTemplate* link = nullptr;
  std::unique_ptr<engine::Scene> scene =
      std::make_unique<engine::Scene>(engine::Scene::Context{&registry, &time, &log, nullptr});
  Object* spawnerObject = nullptr;
  Object* segments = nullptr;
  RopeSpawn* rope = nullptr;
};

struct ShapeCase {
  const char* name;
  std::int32_t length;
  float partDistance;
  // The number of segments expected, not an input.
  int segments;
};
// GoogleTest finds this by argument lookup and prints the case's name when a test fails.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class RopeShapeTest : public RopeSpawnTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RopeShapeTest, SegmentsStackUpFromTheSpawnerEachJointedToTheOneBelow) {
  const ShapeCase& c = GetParam();
  rope->length = c.length;
  rope->partDistance = c.partDistance;
  frames();
  // The flag is a request that is served during the next frame, whereas Spawn() makes the rope
  // before it returns.
  rope->spawn = true;
  frames();
  EXPECT_FALSE(rope->spawn) << "the request is cleared";
  // An assertion that stops the test, since the loop below indexes the children by the expected
  // count.
  ASSERT_EQ(segments->children().size(), static_cast<std::size_t>(c.segments));
  const engine::Quat hanging = engine::quatFromEuler({180, 0, 0});
  for (int n = 1; n <= c.segments; ++n) {
    SCOPED_TRACE("segment " + std::to_string(n));
    Object& s = segment(n);
    EXPECT_EQ(segments->children()[n - 1], &s) << "named by the count, in order";
    EXPECT_EQ(s.tag(), "Rope");
    // The first segment stands one spacing above the spawner, not on it: with 0.21 and a base
    // height of 1, segment 3 is at 1.63.
    EXPECT_NEAR(glm::distance(s.position(), kBase + Vec3(0, c.partDistance * static_cast<float>(n), 0)), 0,
                1e-5f);
    EXPECT_LT(engine::angleBetween(s.rotation(), hanging), 1e-3f);
    if (n == 1) {
      EXPECT_EQ(jointOf(1), nullptr) << "the first segment hangs on nothing";
      continue;
    }
    ASSERT_NE(jointOf(n), nullptr);
    EXPECT_EQ(jointOf(n)->connectedBody, bodyOf(n - 1));
  }
}

// The counts are length over spacing, cut to a whole number: 1 / 0.21 = 4.76 gives 4, 3 / 0.21 =
// 14.3 gives 14 and 1 / 1.5 = 0.67 gives 0. A negative quotient and 0 / 0, which is not a number,
// must also give 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RopeShapeTest,
    ::testing::Values(ShapeCase{"InitialValues", 1, 0.21f, 4}, ShapeCase{"LongerRope", 3, 0.21f, 14},
                      ShapeCase{"EvenSpacing", 2, 0.5f, 4}, ShapeCase{"LengthBelowTheSpacing", 1, 1.5f, 0},
                      ShapeCase{"NegativeLength", -1, 0.21f, 0}, ShapeCase{"NoLengthNoSpacing", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RopeSpawnTest, TheCountIsTheWholePartOfAFloatQuotient) {
  EXPECT_EQ(RopeSpawn::segmentCount(1, 0.21f), 4);
  EXPECT_EQ(RopeSpawn::segmentCount(1, 0.25f), 4);
  // 0.2f is slightly more than 0.2, so the exact quotient lies just under 5. Float division rounds
  // it to 5, while the same division in double would be cut to 4.
  EXPECT_EQ(RopeSpawn::segmentCount(1, 0.2f), 5);
  EXPECT_EQ(RopeSpawn::segmentCount(1, -0.21f), 0);
  // The quotient is infinite here. One more than the maximum is returned, so a caller can tell an
  // impossible rope from the longest allowed one.
  EXPECT_EQ(RopeSpawn::segmentCount(1, 0), RopeSpawn::maxSegments + 1) << "beyond any rope";
}

TEST_F(RopeSpawnTest, WithBothEndsFrozenTheChainHangsBetweenThem) {
  rope->length = 2;  // nine segments
  rope->snapFirst = true;
  rope->snaplast = true;
  frames();
  rope->Spawn();
  ASSERT_EQ(segments->children().size(), 9u);
  // Taken before any further frame, so these are the spawned positions the frozen ends must keep.
  const Vec3 bottom = segment(1).position(), top = segment(9).position();
  frames();
  bodyOf(5)->setVelocity({2, 0, 1});  // a knock at the middle
  float widestGap = 0;
  for (int i = 0; i < 60; ++i) {
    frames();
    // The widest gap is kept over all 60 frames, so a joint that parts briefly and closes again
    // still counts.
    for (int n = 2; n <= 9; ++n) widestGap = std::max(widestGap, gapBelow(n));
  }
  EXPECT_NEAR(glm::distance(segment(1).position(), bottom), 0, 1e-3f) << "the first segment stays";
  EXPECT_NEAR(glm::distance(segment(9).position(), top), 0, 1e-3f) << "the last segment stays";
  EXPECT_LT(widestGap, 0.03f) << "every joint holds";
  // Guards against a pass in which nothing moved at all; segment 5 was spawned 1.05 above the
  // base.
  EXPECT_GT(glm::distance(segment(5).position(), kBase + Vec3(0, 5 * 0.21f, 0)), 0.01f) << "the middle moved";
}

TEST_F(RopeSpawnTest, WithOnlyTheLastFrozenTheRopeHangsFromIt) {
  rope->snaplast = true;
  frames();
  rope->Spawn();
  // With the initial length and spacing there are four segments, so 4 is the last and topmost.
  const Vec3 top = segment(4).position();
  frames(50);
  EXPECT_NEAR(glm::distance(segment(4).position(), top), 0, 1e-3f);
  EXPECT_NEAR(segment(1).position().y, kBase.y + 0.21f, 0.03f) << "hanging, not fallen";
  for (int n = 2; n <= 4; ++n) EXPECT_LT(gapBelow(n), 0.03f);
}

TEST_F(RopeSpawnTest, NothingFrozenTheRopeFalls) {
  frames();
  rope->Spawn();
  frames(25);
  // Segment 4 starts 0.84 above the base and must drop more than 0.5 in half a second. Free fall
  // under earth gravity would be about 1.2 m, which leaves room for the link's drag.
  EXPECT_LT(segment(4).position().y, kBase.y + 0.84f - 0.5f);
}

TEST_F(RopeSpawnTest, ASecondSpawnContinuesTheNamesAndStartsAChainOfItsOwn) {
  frames();
  rope->spawn = true;
  frames();
  rope->Spawn();
  // Four from the flag and four from the direct call, with names running on from 5.
  ASSERT_EQ(segments->children().size(), 8u);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(segments->children()[n - 1]->name(), std::to_string(n));
  frames();
  EXPECT_EQ(jointOf(1), nullptr);
  EXPECT_EQ(jointOf(5), nullptr) << "the second chain's first segment joins nothing";
  for (int n : {6, 7, 8}) EXPECT_EQ(jointOf(n)->connectedBody, bodyOf(n - 1));
  EXPECT_NEAR(segment(5).position().y, segment(1).position().y, 1e-5f) << "it starts at the spawner again";
}

TEST_F(RopeSpawnTest, AResetRemovesTheRopeAndNothingElse) {
  Object& player = scene->createObject("Player");
  player.setTag("Player");
  player.addComponent<engine::RigidBody>();
  Object& crate = scene->createObject("Crate");
  Object& stray = scene->createObject("Stray");
  // Shares its tag with the player but has no body, so a removal that went by tag would be caught
  // here.
  stray.setTag("Player");
  frames();
  rope->Spawn();
  frames();
  rope->reset = true;
  frames();
  EXPECT_FALSE(rope->reset) << "the request is cleared";
  EXPECT_TRUE(segments->children().empty());
  EXPECT_EQ(scene->findByPath("/Player"), &player);
  EXPECT_TRUE(player.activeInScene());
  EXPECT_EQ(scene->findByPath("/Crate"), &crate);
  EXPECT_EQ(scene->findByPath("/Stray"), &stray) << "a tag is no reason to go";
  EXPECT_EQ(scene->findByPath("/RopeSegments"), segments);
  EXPECT_EQ(scene->findByPath("/RopeSpawner"), spawnerObject);
}

TEST_F(RopeSpawnTest, AResetAndASpawnInOneFrameMakeANewRopeFromOne) {
  frames();
  rope->Spawn();
  frames();
  // Kept only to compare addresses; it must not be dereferenced once the reset has run.
  Object* old = &segment(1);
  rope->Reset();
  rope->spawn = true;
  frames();
  // Four rather than eight shows that the old segments went, and the lookups by name below show
  // that counting began again at 1.
  ASSERT_EQ(segments->children().size(), 4u);
  EXPECT_NE(&segment(1), old);
  EXPECT_EQ(jointOf(1), nullptr);
  for (int n : {2, 3, 4}) EXPECT_EQ(jointOf(n)->connectedBody, bodyOf(n - 1));
}

TEST_F(RopeSpawnTest, WithoutATemplateNothingIsMadeAndTheLogSaysSo) {
  rope->partPrefab = nullptr;
  frames();
  rope->Spawn();
  EXPECT_TRUE(segments->children().empty());
  // Stops the test before back() is called on an empty log.
  ASSERT_FALSE(log.lines().empty());
  EXPECT_THAT(log.lines().back().text, HasSubstr("/RopeSpawner: no rope made"));
}

// Scene files with a RopeSpawn whose content cannot make a rope.
struct BrokenRopeCase {
  const char* name;
  // Raw JSON for the component's fields object, spliced unescaped into the scene file.
  std::string fields;
  // Relative to the component's fields; the test puts the path to the spawner's component in
  // front.
  std::string pointer;
  std::string expected;
};
void PrintTo(const BrokenRopeCase& c, std::ostream* os) { *os << c.name; }

class BrokenRopeSceneTest : public RopeSpawnTest, public ::testing::WithParamInterface<BrokenRopeCase> {};

TEST_P(BrokenRopeSceneTest, DoesNotLoad) {
  const BrokenRopeCase& c = GetParam();
  // This template has a body but no joint. The good one, link.json, was already written by the
  // fixture's constructor.
  content.write("templates/loose.json", R"({"type": "ObjectTemplate", "object": {"name": "Loose",
                                            "components": [{"type": "RigidBody"}]}})");
  content.write("scenes/yard.json",
                R"({"objects": [{"name": "Full", "children": [{"name": "Box"}]}, {"name": "Empty"},
                                {"name": "Spawner", "components": [{"type": "RopeSpawn", "fields": )" +
                    c.fields + "}]}]}");
  engine::SceneLoader loader(registry, assets, content.path());
  try {
    loader.load("scenes/yard.json", engine::Scene::Context{&registry, &time, &log, nullptr}, 1);
    FAIL() << "no ContentError";
  } catch (const engine::ContentError& e) {
    // The spawner is the third object in the file, hence index 2. For NoTemplate the whole pointer
    // is /objects/2/components/0/fields/partPrefab.
    EXPECT_EQ(e.pointer(), "/objects/2/components/0/fields" + c.pointer) << e.what();
    EXPECT_THAT(e.expected(), HasSubstr(c.expected)) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BrokenRopeSceneTest,
    ::testing::Values(
        BrokenRopeCase{"NoTemplate", R"({"parentObject": "/Empty"})", "/partPrefab",
                       "partPrefab to be filled"},
        BrokenRopeCase{"NoParent", R"({"partPrefab": "templates/link.json"})", "/parentObject",
                       "parentObject to be filled"},
        BrokenRopeCase{"TemplateWithoutAJoint",
                       R"({"partPrefab": "templates/loose.json", "parentObject": "/Empty"})", "/partPrefab",
                       "whose root carries a RigidBody and a BallJoint, found \"templates/loose.json\""},
        BrokenRopeCase{"ParentHoldingOtherThings",
                       R"({"partPrefab": "templates/link.json", "parentObject": "/Full"})", "/parentObject",
                       "holds only rope segments, empty when the scene loads; /Full has 1 children"},
        BrokenRopeCase{
            "NoSpacing",
            R"({"partPrefab": "templates/link.json", "parentObject": "/Empty", "partDistance": 0})",
            "/partDistance", "at most 1000 segments over length 1, found 0"},
        BrokenRopeCase{"MissingTemplateFile",
                       R"({"partPrefab": "templates/none.json", "parentObject": "/Empty"})", "/partPrefab",
                       "an existing asset file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game

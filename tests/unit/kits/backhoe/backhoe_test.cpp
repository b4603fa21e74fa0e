/*
 * Drives machines built in code frame by frame to pin down how held flags become part angles. A
 * BackhoeInput turns each pair of flags into a direction of 1, 0 or -1 and hands it to the
 * BackhoeController on the same object. While the engine is on, the controller moves each part's
 * angle by speed times frame time, stops it at the limits and poses the pivot from its rest
 * rotation. The movement tests compare both the tracked angle and the pivot; the last two tests go
 * through the reflected fields.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "kits/backhoe/backhoe_controller.h"
#include "kits/backhoe/backhoe_input.h"
#include "kits/backhoe/backhoe_types.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_types.h"

namespace backhoetest {
namespace {

using namespace engine;
using kits::BackhoeController;
using kits::BackhoeInput;
using Part = BackhoeController::Part;

// This value and the speed below are exact in binary, so the steps add up without rounding.
constexpr float kFrame = 0.25f;
constexpr float kSpeed = 20;  // degrees per second: 5 a frame

// Each part's pivot starts in its own rest pose, so a part posed from the
// wrong rest rotation (or about a world axis) shows.
struct PartSetUp {
  const char* name;
  Vec3 restEuler;
  Vec3 axis;
};
// The rows have to follow the controller's part indices: row i sets up parts[i], and expectPosed
// looks up the same row for the expected pose.
const std::array<PartSetUp, 7> kParts{{
    {"LoaderFrame", {0, 0, 0}, {1, 0, 0}},
    {"FrontBucket", {15, 0, 0}, {1, 0, 0}},
    {"SwingFrame", {0, 30, 0}, {0, 1, 0}},
    {"Boom", {-20, 0, 5}, {1, 0, 0}},
    {"Arm", {40, 10, 0}, {2, 0, 0}},  // not unit length
    {"RearBucket", {0, 0, 0}, {0, 0, -1}},
    {"Stabilisers", {10, 20, 30}, {0.6f, 0.8f, 0}},
}};

Quat expectedPose(const PartSetUp& setUp, float angle) {
  // The rest rotation stands on the left, so the turn is about the axis as the rested pivot sees
  // it and not about the parent's axis. glm::angleAxis needs a unit axis, hence the normalising;
  // the arm's (2, 0, 0) would otherwise give a wrong rotation.
  return quatFromEuler(setUp.restEuler) * glm::angleAxis(glm::radians(angle), glm::normalize(setUp.axis));
}

// Resolves "/path" references in the scene, for decoding fields.
class SceneReferences : public DecodeContext {
 public:
  SceneReferences(const Scene& scene, const Registry& registry) : scene_(scene), registry_(registry) {}
  Object* resolveObject(std::string_view reference) override { return scene_.findByPath(reference); }
  const Asset* loadAsset(std::string_view, const AssetTypeInfo&) override {
    // The fields decoded in these tests name objects only, so a request for an asset fails loudly
    // instead of yielding null.
    throw DecodeError{"", "no assets"};
  }
  const Registry& registry() const override { return registry_; }

 private:
  const Scene& scene_;
  const Registry& registry_;
};

class BackhoeTest : public ::testing::Test {
 protected:
  BackhoeTest() {
    kits::registerVehicleTypes(registry);
    kits::registerBackhoeTypes(registry);
    log.setConsoleLevel(LogLevel::error);
  }

  // A machine with its seven pivots as children, every part turning at
  // kSpeed within -30..40 degrees. With a BackhoeInput the flags own the
  // directions (it sets all seven every frame); without one tests set them.
  enum class Input { none, before, after };  // the input's place beside the controller
  // The pointers are borrowed: the scene owns the objects and components. The input stays null for
  // a machine made with Input::none.
  struct Machine {
    Object* root;
    BackhoeController* arm;
    BackhoeInput* input = nullptr;
    std::vector<Object*> pivots;
  };
  Machine makeMachine(std::string name, Input input = Input::after) {
    Machine m;
    m.root = &scene.createObject(name);
    // The input is added either before or after the controller, so that a test can check that the
    // order of the components does not matter.
    if (input == Input::before) m.input = &m.root->addComponent<BackhoeInput>();
    m.arm = &m.root->addComponent<BackhoeController>();
    if (input == Input::after) m.input = &m.root->addComponent<BackhoeInput>();
    m.arm->parts.assign(kParts.size(), Part{});
    for (std::size_t i = 0; i < kParts.size(); ++i) {
      Object& pivot = scene.createObject(kParts[i].name, m.root);
      // Each pivot gets a place of its own, so a test can tell that turning a part leaves its
      // position alone.
      pivot.setLocalPosition({0, 1, static_cast<float>(i)});
      pivot.setLocalEuler(kParts[i].restEuler);
      m.pivots.push_back(&pivot);
      Part& part = m.arm->parts[i];
      part.pivot = &pivot;
      part.axis = kParts[i].axis;
      part.minAngle = -30;
      part.maxAngle = 40;
      part.speed = kSpeed;
    }
    return m;
  }

  // Advances the clocks before the callbacks, so they see the new frame's times. First frames are
  // run on each pass, because tests also add machines after the scene has gone live.
  void frames(int count, float dt = kFrame) {
    if (!scene.live()) scene.start();
    for (int i = 0; i < count; ++i) {
      time.frameTime = dt;
      time.unscaledFrameTime = dt;
      time.time += dt;
      time.unscaledTime += dt;
      ++time.frameCount;
      scene.runFirstFrames();
      scene.runFrame();
      scene.runLateFrame();
    }
  }

  static void expectPosed(const Machine& m, std::size_t part, float angle) {
    SCOPED_TRACE(kParts[part].name);
    // The tracked number and the pivot are checked separately, since an angle can advance without
    // ever reaching the pivot. The pose may be off by a hundredth of a degree.
    EXPECT_NEAR(m.arm->angle(static_cast<std::int32_t>(part)), angle, 1e-4f);
    EXPECT_LT(angleBetween(m.pivots[part]->localRotation(), expectedPose(kParts[part], angle)), 1e-2f);
  }

  Registry registry;
  Time time;
  Log log;
  // Declared last because the scene holds pointers to the three members above; members are
  // destroyed in reverse order, so the scene goes first.
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
};

TEST_F(BackhoeTest, PartsTurnOnlyWhileTheEngineIsOn) {
  Machine m = makeMachine("Backhoe");
  m.input->setPositive(BackhoeController::boom, true);
  frames(4);
  expectPosed(m, BackhoeController::boom, 0);
  EXPECT_EQ(m.arm->direction(BackhoeController::boom), 1);  // asked, but the engine is off

  m.arm->engineOn = true;
  frames(2);
  // Two frames of 5 degrees. The four frames with the engine off left nothing to catch up on.
  expectPosed(m, BackhoeController::boom, 10);

  m.arm->engineOn = false;
  frames(3);
  // Switching the engine off holds the part where it is; it does not sink back to rest, although
  // the flag is still held.
  expectPosed(m, BackhoeController::boom, 10);
}

TEST_F(BackhoeTest, EachPivotTurnsAboutItsOwnAxisFromItsRestRotation) {
  Machine m = makeMachine("Backhoe", Input::none);
  m.arm->engineOn = true;
  // Neighbouring parts turn in opposite directions, so a direction that lands on the wrong
  // neighbour shows. Three frames bring them to 15 or -15.
  for (std::int32_t part = 0; part < 7; ++part) m.arm->setDirection(part, part % 2 == 0 ? 1 : -1);
  frames(3);
  for (std::size_t part = 0; part < 7; ++part) expectPosed(m, part, part % 2 == 0 ? 15 : -15);
  // Only rotations change.
  EXPECT_EQ(m.pivots[BackhoeController::arm]->localPosition(), Vec3(0, 1, 4));

  // A positive turn about X tips the pivot's forward downwards.
  EXPECT_LT(m.pivots[BackhoeController::loaderFrame]->forward().y, -0.2f);
}

TEST_F(BackhoeTest, PartsStopAtTheirLimits) {
  // With a limit of 12 the part goes 5, 10 and then 12, not 15. Limits given as 40 and -30 still
  // stop an upward turn at 40. A direction of -7 moves no faster than -1: two frames give -10.
  struct {
    const char* what;
    float minAngle, maxAngle;
    std::int32_t direction;
    int frames;
    float angle;
  } const cases[] = {
      {"up to the top", -30, 40, 1, 20, 40},
      {"down to the bottom", -30, 40, -1, 20, -30},
      {"limit between steps", -30, 12, 1, 5, 12},
      {"limits the wrong way round", 40, -30, 1, 20, 40},
      {"fixed part", 0, 0, 1, 5, 0},
      {"strong directions count by sign", -30, 40, -7, 2, -10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m = makeMachine(c.what, Input::none);
    Part& boom = m.arm->parts[BackhoeController::boom];
    boom.minAngle = c.minAngle;
    boom.maxAngle = c.maxAngle;
    m.arm->engineOn = true;
    m.arm->setDirection(BackhoeController::boom, c.direction);
    frames(c.frames);
    expectPosed(m, BackhoeController::boom, c.angle);
    // The cases share one scene, so a finished machine is switched off before the next case runs
    // its frames.
    m.root->setActive(false);
  }
}

TEST_F(BackhoeTest, PartLeavesALimitAtOnceWhenReversed) {
  Machine m = makeMachine("Backhoe", Input::none);
  m.arm->engineOn = true;
  m.arm->setDirection(BackhoeController::arm, 1);
  // Thirty frames would reach 150 degrees without the limit. If the excess were kept, the reversed
  // part would need 22 frames to come back to 40; the single frame below must already give 35.
  frames(30);
  expectPosed(m, BackhoeController::arm, 40);
  m.arm->setDirection(BackhoeController::arm, -1);
  frames(1);
  expectPosed(m, BackhoeController::arm, 35);
}

TEST_F(BackhoeTest, FlagPairBecomesADirectionWithTheFirstFlagWinning) {
  struct {
    bool first, second;
    std::int32_t direction;
    float angle;  // after two frames
  } const cases[] = {
      {false, false, 0, 0},
      {true, false, 1, 10},
      {false, true, -1, -10},
      {true, true, 1, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " " << c.second);
    Machine m = makeMachine("Backhoe");
    m.arm->engineOn = true;
    m.input->positive[BackhoeController::swingFrame] = c.first;
    m.input->negative[BackhoeController::swingFrame] = c.second;
    // The input works out the direction from its flags on request, so this holds before any frame
    // has run. The controller receives it only during a frame, which the check after the frames
    // covers.
    EXPECT_EQ(m.input->direction(BackhoeController::swingFrame), c.direction);
    frames(2);
    EXPECT_EQ(m.arm->direction(BackhoeController::swingFrame), c.direction);
    expectPosed(m, BackhoeController::swingFrame, c.angle);
    m.root->setActive(false);
  }
}

TEST_F(BackhoeTest, PairsAreIndependent) {
  Machine m = makeMachine("Backhoe");
  m.arm->engineOn = true;
  m.input->setPositive(BackhoeController::frontBucket, true);
  // Both flags of this pair are held, and the first one wins, so the wanted direction at index 1
  // is 1.
  m.input->setNegative(BackhoeController::frontBucket, true);
  m.input->setPositive(BackhoeController::boom, true);
  m.input->setNegative(BackhoeController::rearBucket, true);
  const std::array<std::int32_t, 7> wanted{0, 1, 0, 1, 0, -1, 0};
  EXPECT_EQ(m.input->directions(), wanted);
  frames(2);
  for (std::size_t part = 0; part < 7; ++part) {
    EXPECT_EQ(m.arm->direction(static_cast<std::int32_t>(part)), wanted[part]);
    expectPosed(m, part, 10.0f * static_cast<float>(wanted[part]));
  }

  // Letting go of one pair stops its part alone.
  m.input->setPositive(BackhoeController::boom, false);
  // The released boom stays at 10 while the other two move on from 10 to 20 and from -10 to -20.
  frames(2);
  expectPosed(m, BackhoeController::boom, 10);
  expectPosed(m, BackhoeController::frontBucket, 20);
  expectPosed(m, BackhoeController::rearBucket, -20);
  // Letting go of the first flag of a pair with both held turns it the other way.
  m.input->setPositive(BackhoeController::frontBucket, false);
  frames(1);
  // Only the second flag is left, so the direction becomes -1: 20 - 5 = 15.
  expectPosed(m, BackhoeController::frontBucket, 15);
}

TEST_F(BackhoeTest, FlagsMoveTheArmInTheSameFrameWhateverTheComponentOrder) {
  for (Input order : {Input::before, Input::after}) {
    SCOPED_TRACE(order == Input::before ? "input first" : "controller first");
    Machine m = makeMachine("Backhoe", order);
    m.arm->engineOn = true;
    // Gets the first-frame work out of the way, so that the next frame is an ordinary one.
    frames(1);
    m.input->setPositive(BackhoeController::stabilisers, true);
    frames(1);
    // One full step in the very frame after the flag was set; a hand-over that came a frame late
    // would leave 0 for one of the two orders.
    expectPosed(m, BackhoeController::stabilisers, 5);
    m.root->setActive(false);
  }
}

TEST_F(BackhoeTest, MissingPartsPivotsAndAxesAreSkipped) {
  Machine m = makeMachine("Backhoe");
  m.arm->engineOn = true;
  // The machine keeps its seven pivot objects but has only three parts, so pivots 3 to 6 belong to
  // no part.
  m.arm->parts.resize(3);
  m.arm->parts[1].pivot = nullptr;
  // A zero axis has no direction, and normalising it would give values that are not numbers. The
  // angle still advances, but the pivot must keep its rest pose.
  m.arm->parts[2].axis = Vec3(0);
  for (std::int32_t pair = 0; pair < 7; ++pair) m.input->setPositive(pair, true);
  m.input->setPositive(7, true);  // out of range: ignored
  m.input->setNegative(-1, true);
  EXPECT_FALSE(m.input->positiveHeld(7));
  EXPECT_FALSE(m.input->negativeHeld(-1));
  frames(2);

  expectPosed(m, 0, 10);
  EXPECT_NEAR(m.arm->angle(1), 10, 1e-4f);  // tracked without a pivot
  EXPECT_NEAR(m.arm->angle(2), 10, 1e-4f);
  EXPECT_LT(angleBetween(m.pivots[2]->localRotation(), quatFromEuler(kParts[2].restEuler)), 1e-3f);
  // Indices 3 and 6 are valid for a full machine but lie beyond this one's three parts; 7 and -1
  // are outside either way. Setting a direction there is ignored, and reading gives 0.
  for (std::int32_t part : {3, 6, 7, -1}) {
    SCOPED_TRACE(part);
    m.arm->setDirection(part, 1);
    EXPECT_EQ(m.arm->direction(part), 0);
    EXPECT_EQ(m.arm->angle(part), 0);
  }
  // The pivots of parts it no longer has stay in their rest pose.
  EXPECT_LT(angleBetween(m.pivots[3]->localRotation(), quatFromEuler(kParts[3].restEuler)), 1e-3f);

  // Flags with no controller to go to go nowhere.
  scene.createObject("Loose").addComponent<BackhoeInput>().setPositive(0, true);
  // There is nothing to compare here: the check is that the frame runs with an input that has no
  // controller beside it.
  frames(1);
}

TEST_F(BackhoeTest, RestRotationIsTakenOnTheFirstFrame) {
  Machine m = makeMachine("Backhoe", Input::none);
  // The rest rotation is recorded here even though the engine is still off.
  frames(1);
  // Whatever moves the pivot after the first frame, the part poses it from
  // its rest rotation.
  m.pivots[BackhoeController::boom]->setLocalEuler({0, 90, 0});
  m.arm->engineOn = true;
  m.arm->setDirection(BackhoeController::boom, 1);
  frames(1);
  // The 90 degrees set by hand are gone: the pose is the original rest rotation turned by 5.
  expectPosed(m, BackhoeController::boom, 5);

  // A pivot handed over later rests where it was then.
  Object& spare = scene.createObject("SpareBoom", m.root);
  spare.setLocalEuler({0, 0, 45});
  m.arm->parts[BackhoeController::boom].pivot = &spare;
  frames(1);
  // The angle belongs to the part and not to the pivot, so it carries on from 5 to 10 after the
  // swap. Only the rest rotation is taken anew, here 45 degrees about z.
  EXPECT_LT(angleBetween(spare.localRotation(),
                         quatFromEuler({0, 0, 45}) * glm::angleAxis(glm::radians(10.0f), Vec3(1, 0, 0))),
            1e-2f);
}

TEST_F(BackhoeTest, ControllerFieldsDecodeFromAScene) {
  Object& root = scene.createObject("Backhoe");
  auto& vehicle = root.addComponent<kits::VehicleController>();
  auto& arm = root.addComponent<BackhoeController>();
  scene.createObject("Boom", &root);
  const TypeInfo* type = registry.find("BackhoeController");
  ASSERT_NE(type, nullptr);
  SceneReferences references(scene, registry);
  Component& component = arm;

  type->findField("engineOn")->assign(&component, true, references);
  // The reference names an object, and decoding finds the vehicle controller on it, so that
  // component has to be there before the field is assigned.
  type->findField("vehicle")->assign(&component, "/Backhoe", references);
  type->findField("parts")->assign(
      &component, nlohmann::json::parse(R"([{"pivot": "/Backhoe/Boom", "axis": [0, 1, 0], "minAngle": -5,
                                         "maxAngle": 60, "speed": 12}])"),
      references);
  EXPECT_TRUE(arm.engineOn);
  EXPECT_EQ(arm.vehicle, &vehicle);
  ASSERT_EQ(arm.parts.size(), 1u);
  EXPECT_EQ(arm.parts[0].pivot, scene.findByPath("/Backhoe/Boom"));
  EXPECT_EQ(arm.parts[0].axis, Vec3(0, 1, 0));
  EXPECT_EQ(arm.parts[0].minAngle, -5);
  EXPECT_EQ(arm.parts[0].maxAngle, 60);
  EXPECT_EQ(arm.parts[0].speed, 12);

  // The current angle is shown but never set by a scene.
  arm.parts[0].angle = 7;
  const FieldValue parts = type->findField("parts")->inspect(&component);
  ASSERT_EQ(parts.items.size(), 1u);
  ASSERT_NE(parts.items[0].field("angle"), nullptr);
  EXPECT_FLOAT_EQ(parts.items[0].field("angle")->plain.get<float>(), 7);
  // Naming the angle in scene data is an error and is not silently ignored, although the same
  // field can be inspected.
  EXPECT_THROW(
      type->findField("parts")->assign(&component, nlohmann::json::parse(R"([{"angle": 3}])"), references),
      DecodeError);
}

TEST_F(BackhoeTest, InputShowsItsFlagsAndDirections) {
  Machine m = makeMachine("Backhoe");
  const TypeInfo* type = registry.find("BackhoeInput");
  ASSERT_NE(type, nullptr);
  m.input->setPositive(0, true);
  m.input->setNegative(0, true);
  m.input->setNegative(4, true);
  const Component& component = *m.input;
  // The lambda returns a value, so it cannot use an ASSERT macro, which returns void on failure. A
  // missing field is therefore reported by the EXPECT and then skipped by the test on the pointer.
  const auto read = [&](const char* name) {
    const FieldInfo* field = type->findField(name);
    EXPECT_TRUE(field && field->readOnly) << name;
    nlohmann::json values = nlohmann::json::array();
    if (field)
      for (const FieldValue& item : field->inspect(&component).items) values.push_back(item.plain);
    return values;
  };
  // No frame has been run: the directions shown come straight from the flags. Both flags of pair 0
  // are held and give 1, while pair 4 has only its second flag and gives -1.
  EXPECT_EQ(read("directions"), nlohmann::json::parse("[1, 0, 0, 0, -1, 0, 0]"));
  EXPECT_EQ(read("positive"), nlohmann::json::parse("[true, false, false, false, false, false, false]"));
  EXPECT_EQ(read("negative"), nlohmann::json::parse("[true, false, false, false, true, false, false]"));
}

}  // namespace
}  // namespace backhoetest

// JoystickFrontLoaderControl: three sticks working the backhoe's flag pairs
// through the touch operations.

#include "game/machinery/joystick_front_loader_control.h"

#include <array>
#include <cstdint>
#include <string>

#include "game/machinery/game_backhoe.h"
#include "kits/joystick/virtual_joystick.h"
#include "machinery_scene.h"

namespace game::scenetest {
namespace {

using engine::Vec2;
using engine::Vec3;
using Flags = std::array<bool, kits::BackhoeInput::pairCount>;
using Part = kits::BackhoeController::PartIndex;

enum class Stick { loader, swingAndBoom, armAndRearBucket };

// A backhoe with its arm and touch input, and the HUD's three sticks (held
// by script in these tests) wired to the control on the HUD.
class JoystickFrontLoaderTest : public YardTest {
 protected:
  JoystickFrontLoaderTest() {
    machine = addMachine("Backhoe", Vec3(0, 1.6f, 0), GameVehicleSwitcher::backhoe);
    arm = &machine.root->addComponent<GameBackhoeController>();
    input = &machine.root->addComponent<GameBackhoeInput>();
    arm->vehicle = machine.controller;
    for (std::size_t i = 0; i < arm->parts.size(); ++i)
      arm->parts[i].pivot = &scene->createObject("Pivot" + std::to_string(i), machine.root);

    engine::Object& hud = scene->createObject("BackhoeArmPanel");
    sticks = {&scene->createObject("LoaderStick", &hud).addComponent<kits::VirtualJoystick>(),
              &scene->createObject("SwingBoomStick", &hud).addComponent<kits::VirtualJoystick>(),
              &scene->createObject("ArmBucketStick", &hud).addComponent<kits::VirtualJoystick>()};
    control = &hud.addComponent<JoystickFrontLoaderControl>();
    control->fixedJoystick = sticks[0];
    control->rotateandliefixedJoystick = sticks[1];
    control->backbucketandsecondarmfixedJoystick = sticks[2];
    control->loaderInput = input;
  }

  kits::VirtualJoystick& stick(Stick which) { return *sticks[static_cast<std::size_t>(which)]; }
  void hold(Stick which, float horizontal, float vertical) { stick(which).setStick(horizontal, vertical); }

  static Flags only(std::int32_t pair) {
    Flags flags{};
    flags[static_cast<std::size_t>(pair)] = true;
    return flags;
  }

  Machine machine;
  GameBackhoeController* arm = nullptr;
  GameBackhoeInput* input = nullptr;
  std::array<kits::VirtualJoystick*, 3> sticks{};
  JoystickFrontLoaderControl* control = nullptr;
};

// Each axis pushed to either end presses exactly one flag, of its own pair;
// on the swing-and-boom and arm-and-rear-bucket sticks up and right work
// the boom, the arm and the rear bucket backwards or down.
TEST_F(JoystickFrontLoaderTest, EachAxisPressesOneFlagOfItsOwnPair) {
  struct {
    const char* what;
    Stick stick;
    Vec2 push;
    std::int32_t pair;
    bool firstFlag;
  } const cases[] = {
      {"loader right: front bucket up", Stick::loader, {1, 0}, Part::frontBucket, true},
      {"loader left: front bucket down", Stick::loader, {-1, 0}, Part::frontBucket, false},
      {"loader up: loader frame up", Stick::loader, {0, 1}, Part::loaderFrame, true},
      {"loader down: loader frame down", Stick::loader, {0, -1}, Part::loaderFrame, false},
      {"swing right", Stick::swingAndBoom, {1, 0}, Part::swingFrame, true},
      {"swing left", Stick::swingAndBoom, {-1, 0}, Part::swingFrame, false},
      {"boom stick up: boom backwards", Stick::swingAndBoom, {0, 1}, Part::boom, false},
      {"boom stick down: boom forwards", Stick::swingAndBoom, {0, -1}, Part::boom, true},
      {"arm stick right: arm backwards", Stick::armAndRearBucket, {1, 0}, Part::arm, false},
      {"arm stick left: arm forwards", Stick::armAndRearBucket, {-1, 0}, Part::arm, true},
      {"bucket stick up: rear bucket down", Stick::armAndRearBucket, {0, 1}, Part::rearBucket, false},
      {"bucket stick down: rear bucket up", Stick::armAndRearBucket, {0, -1}, Part::rearBucket, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hold(c.stick, c.push.x, c.push.y);
    frames(1);
    EXPECT_EQ(input->positive, c.firstFlag ? only(c.pair) : Flags{});
    EXPECT_EQ(input->negative, c.firstFlag ? Flags{} : only(c.pair));
    stick(c.stick).releaseStick();
    frames(1);
    EXPECT_EQ(input->positive, Flags{});
    EXPECT_EQ(input->negative, Flags{});
  }
}

// Only a value strictly past 0.9 pushes; both limits release the pair, even
// with both of its flags held, while a push leaves the other flag alone.
TEST_F(JoystickFrontLoaderTest, OnlyValuesPastNinetyPercentPush) {
  struct {
    float value;
    bool first, second;  // the boom's flags afterwards, both set before
  } const cases[] = {
      {0.9f, false, false},  {-0.9f, false, false}, {0.5f, false, false},   {0, false, false},
      {0.9001f, true, true}, {1, true, true},       {-0.9001f, true, true}, {0.8999f, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    input->yukarıYondeHaraketDOWN(Part::boom);
    input->asagıYondeHaraketDOWN(Part::boom);
    hold(Stick::swingAndBoom, 0, c.value);
    frames(1);
    EXPECT_EQ(input->positiveHeld(Part::boom), c.first);
    EXPECT_EQ(input->negativeHeld(Part::boom), c.second);
  }
}

TEST_F(JoystickFrontLoaderTest, ALoaderStickFullyUpRightWorksBothPartsBehindASquareGate) {
  // A round gate reads about 0.707 on each axis of a full diagonal: neither part moves.
  hold(Stick::loader, 1, 1);
  frames(1);
  EXPECT_EQ(input->positive, Flags{});

  stick(Stick::loader).squareGate = true;
  hold(Stick::loader, 1, 1);
  frames(1);
  Flags both{};
  both[Part::loaderFrame] = both[Part::frontBucket] = true;
  EXPECT_EQ(input->positive, both);
  EXPECT_EQ(input->negative, Flags{});
}

TEST_F(JoystickFrontLoaderTest, AJumpAcrossTheMiddleKeepsBothFlagsUntilTheAxisPassesThroughIt) {
  hold(Stick::loader, 0, 1);
  frames(1);
  hold(Stick::loader, 0, -1);
  frames(1);
  EXPECT_TRUE(input->positiveHeld(Part::loaderFrame));
  EXPECT_TRUE(input->negativeHeld(Part::loaderFrame));
  EXPECT_EQ(input->direction(Part::loaderFrame), 1);  // the first flag wins
  frames(5);
  EXPECT_EQ(input->direction(Part::loaderFrame), 1);

  hold(Stick::loader, 0, 0.2f);
  frames(1);
  EXPECT_FALSE(input->positiveHeld(Part::loaderFrame));
  EXPECT_FALSE(input->negativeHeld(Part::loaderFrame));
  hold(Stick::loader, 0, -1);
  frames(1);
  EXPECT_EQ(input->direction(Part::loaderFrame), -1);
}

TEST_F(JoystickFrontLoaderTest, TheStabilisersAreLeftToTheirButtons) {
  input->yukarıYondeHaraketDOWN(Part::stabilisers);
  input->asagıYondeHaraketDOWN(Part::stabilisers);
  for (const Vec2 push : {Vec2(1, 1), Vec2(-1, -1), Vec2(0, 0)}) {
    for (Stick which : {Stick::loader, Stick::swingAndBoom, Stick::armAndRearBucket})
      hold(which, push.x, push.y);
    frames(1);
    EXPECT_TRUE(input->positiveHeld(Part::stabilisers));
    EXPECT_TRUE(input->negativeHeld(Part::stabilisers));
  }
}

TEST_F(JoystickFrontLoaderTest, WithoutTheInputTheSticksDoNothing) {
  control->loaderInput = nullptr;
  input->asagıYondeHaraketDOWN(Part::swingFrame);
  hold(Stick::loader, 0, 1);
  frames(2);
  EXPECT_EQ(input->positive, Flags{});
  EXPECT_EQ(input->negative, only(Part::swingFrame));  // nor are centred sticks released
}

// A stick that is not wired leaves its two pairs to the buttons; the others
// still work.
TEST_F(JoystickFrontLoaderTest, AMissingStickLeavesItsPairsAlone) {
  control->backbucketandsecondarmfixedJoystick = nullptr;
  input->asagıYondeHaraketDOWN(Part::arm);
  input->yukarıYondeHaraketDOWN(Part::rearBucket);
  hold(Stick::swingAndBoom, 1, 0);
  frames(1);
  EXPECT_EQ(input->negative, only(Part::arm));
  Flags first{};
  first[Part::rearBucket] = first[Part::swingFrame] = true;
  EXPECT_EQ(input->positive, first);
}

TEST_F(JoystickFrontLoaderTest, AHeldStickTurnsThePartWhileTheEngineRuns) {
  machine.engine->start();
  arm->StartEngine2();
  frames(1);  // the arm takes its rest pose
  hold(Stick::loader, 0, 1);
  frames(30);
  const float raised = arm->angle(Part::loaderFrame);
  EXPECT_GT(raised, 10);
  hold(Stick::loader, 0, 0.9f);
  frames(10);
  EXPECT_NEAR(arm->angle(Part::loaderFrame), raised, 1.5f);  // at most the frame the release lags
}

}  // namespace
}  // namespace game::scenetest

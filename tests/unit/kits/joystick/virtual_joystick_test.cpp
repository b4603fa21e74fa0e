/*
 * Sends touches and script calls to an on-screen stick and checks its outputs, its hold state and
 * its knob offset. Touches go through the interface's own dispatch, so which element a press
 * reaches is tested along with what the stick does with it. The scene is not stepped: results are
 * read as soon as a call returns. The input object remembers fingers between touches, so a
 * sequence begins, moves and ends the same finger number. Loops that make a new stick in each pass
 * hide the old one before the next takes its place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/interface_types.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/stick_input.h"
#include "engine/ui/touch.h"
#include "kits/joystick/joystick_types.h"
#include "kits/joystick/virtual_joystick.h"

namespace joysticktest {
namespace {

using namespace engine;
using kits::VirtualJoystick;
using Phase = Touch::Phase;

constexpr float kHalfRoot2 = 0.70710678f;

// A live interface on a 1920x1080 screen (canvas units are pixels, y up) with
// a stick whose rect spans (100,100)..(300,300): centre (200,200), half size
// 100, so by default one canvas unit of knob travel is 0.01 of output.
class JoystickTest : public ::testing::Test {
 protected:
  inline static const Vec2 kScreen{1920, 1080};
  inline static const Vec2 kCentre{200, 200};

  JoystickTest() {
    registerInterfaceTypes(registry);
    kits::registerJoystickTypes(registry);
    canvas.addComponent<Canvas>();
    scene.start();
  }

  // With anchors and pivot at zero, min is the element's lower-left corner measured from its
  // parent's, so a child's position is relative to the stick and not to the canvas.
  Object& makeElement(std::string name, Object& parent, Vec2 min, Vec2 size) {
    Object& object = scene.createObject(std::move(name), &parent);
    auto& element = object.addComponent<RectElement>();
    element.setAnchors(Vec2(0), Vec2(0));
    element.setPivot(Vec2(0));
    element.setPosition(min);
    element.setSize(size);
    object.addComponent<Image>();
    return object;
  }

  VirtualJoystick& makeStick(Vec2 min, Vec2 size) {
    return makeElement("Stick", canvas, min, size).addComponent<VirtualJoystick>();
  }

  void touch(int finger, Phase phase, Vec2 canvasPoint) {
    const Touch t{finger, phase, CanvasSpace(kScreen).toScreen(canvasPoint)};
    input.dispatch(scene, std::span(&t, 1), kScreen);
  }

  Registry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
  Object& canvas = scene.createObject("Canvas");
  InterfaceInput input;
};

void expectOutputs(const VirtualJoystick& stick, Vec2 expected) {
  EXPECT_NEAR(stick.horizontal(), expected.x, 1e-5f);
  EXPECT_NEAR(stick.vertical(), expected.y, 1e-5f);
}

TEST_F(JoystickTest, KnobFollowsTheFingerWithinItsRange) {
  struct {
    const char* what;
    Vec2 finger;  // canvas point the finger moves to after pressing the centre
    Vec2 output;
  } const cases[] = {
      {"centre", {200, 200}, {0, 0}},
      {"right half way", {250, 200}, {0.5f, 0}},
      {"up is positive", {200, 275}, {0, 0.75f}},
      {"down left", {170, 160}, {-0.3f, -0.4f}},
      {"edge", {300, 200}, {1, 0}},
      {"past the edge clamps", {700, 200}, {1, 0}},
      {"corner clamps to length 1", {300, 300}, {kHalfRoot2, kHalfRoot2}},
      {"far below left", {-400, -400}, {-kHalfRoot2, -kHalfRoot2}},
  };
  VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    touch(0, Phase::began, kCentre);
    // The press at the centre leaves the output at zero, and the move then sets it even with the
    // finger far outside the rect: (700, 200) is 500 units out, 5 before the limit and 1 after.
    touch(0, Phase::moved, c.finger);
    EXPECT_TRUE(stick.held());
    expectOutputs(stick, c.output);
    EXPECT_NEAR(glm::length(stick.knobOffset(kScreen) - c.output * 100.0f), 0, 1e-3f);
    touch(0, Phase::ended, c.finger);
  }
}

TEST_F(JoystickTest, PressOffCentreMovesTheKnobAtOnce) {
  VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
  // The offset (80, -60) has length 100, right on the round limit, so nothing is cut off.
  touch(0, Phase::began, {280, 140});
  EXPECT_TRUE(stick.held());
  expectOutputs(stick, {0.8f, -0.6f});
  EXPECT_NEAR(stick.knobOffset().x, 80, 1e-3f);  // the screen of the latest touch
  EXPECT_NEAR(stick.knobOffset().y, -60, 1e-3f);
}

TEST_F(JoystickTest, AScaledStickTakesTouchesAndPlacesItsKnobWhereItIsDrawn) {
  // Half scale about its centre: the stick is drawn over (150,150)..(250,250).
  VirtualJoystick& stick = makeStick({200, 200}, {200, 200});
  // Moving the pivot to the middle turns the position (200, 200) into the stick's centre, so the
  // unscaled rect spans 100 to 300 on both axes.
  stick.object().find<RectElement>()->setPivot({.5f, .5f});
  stick.object().setLocalScale({.5f, .5f, 1});
  Object& knob = makeElement("Knob", stick.object(), {0, 0}, {40, 40});
  knob.find<RectElement>()->setAnchors({.5f, .5f}, {.5f, .5f});
  knob.find<RectElement>()->setPivot({.5f, .5f});
  stick.knob = &knob;

  touch(0, Phase::began, {120, 200});  // inside the unscaled rect only
  EXPECT_FALSE(stick.held());
  touch(0, Phase::ended, {120, 200});
  // (25, -10) from the centre, divided by the drawn half size of 50, gives (0.5, -0.2).
  touch(1, Phase::began, {225, 190});
  EXPECT_TRUE(stick.held());
  expectOutputs(stick, {0.5f, -0.2f});
  // The knob element is placed in the late step, which has to be called by hand here. In the
  // stick's own units the offset is (50, -20), and the half scale draws it (25, -10) from the
  // centre, under the finger.
  ComponentEvents::lateFrame(stick);
  const Vec2 drawnAt = knob.find<RectElement>()->rect(kScreen).centre();
  EXPECT_NEAR(drawnAt.x, 225, 1e-3f);
  EXPECT_NEAR(drawnAt.y, 190, 1e-3f);
}

TEST_F(JoystickTest, RangeIsAFractionOfEachHalfSize) {
  struct {
    const char* what;
    Vec2 size;
    // Multiplies the half size to give the travel for a full push. A 400 by 100 rect has half
    // sizes 200 and 50, so a finger at (100, 25) reads 0.5 on both axes; at range 0.5 a square of
    // 200 travels 50, and 80 is limited to 1. A range of zero must give zero output, not the
    // result of dividing by zero.
    float handleRange;
    Vec2 offset;  // of the finger from the centre
    Vec2 output;
    Vec2 knob;
  } const cases[] = {
      {"half range", {200, 200}, 0.5f, {25, 0}, {0.5f, 0}, {25, 0}},
      {"half range clamps sooner", {200, 200}, 0.5f, {80, 0}, {1, 0}, {50, 0}},
      {"wide rect", {400, 100}, 1, {100, 25}, {0.5f, 0.5f}, {100, 25}},
      {"double range", {200, 200}, 2, {100, -100}, {0.5f, -0.5f}, {100, -100}},
      {"no range stays centred", {200, 200}, 0, {50, 50}, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Centred on (500,500) whatever its size.
    VirtualJoystick& stick = makeStick(Vec2(500) - c.size * 0.5f, c.size);
    stick.handleRange = c.handleRange;
    touch(0, Phase::began, Vec2(500) + c.offset);
    expectOutputs(stick, c.output);
    EXPECT_NEAR(glm::length(stick.knobOffset(kScreen) - c.knob), 0, 1e-3f);
    touch(0, Phase::ended, Vec2(500));
    // Otherwise this stick would still lie under (500, 500) when the next one is pressed.
    stick.object().setActive(false);
  }
}

TEST_F(JoystickTest, LiftingOrCancellingReturnsToCentre) {
  for (Phase end : {Phase::ended, Phase::cancelled}) {
    SCOPED_TRACE(end == Phase::ended ? "ended" : "cancelled");
    VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
    touch(0, Phase::began, kCentre);
    touch(0, Phase::moved, {260, 230});
    touch(0, end, {260, 230});
    EXPECT_FALSE(stick.held());
    expectOutputs(stick, {0, 0});
    EXPECT_EQ(stick.knobOffset(kScreen), Vec2(0));
    // The finger is gone: later moves of the same number do nothing.
    touch(0, Phase::moved, {290, 290});
    expectOutputs(stick, {0, 0});
    stick.object().setActive(false);
  }
}

TEST_F(JoystickTest, OnlyTheFirstFingerMovesTheKnob) {
  VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
  touch(0, Phase::began, {250, 200});
  // A second press inside the rect is ignored while finger 0 holds, and lifting that second finger
  // must not release the stick.
  touch(1, Phase::began, {200, 150});
  expectOutputs(stick, {0.5f, 0});
  touch(1, Phase::moved, {100, 100});
  touch(1, Phase::ended, {100, 100});
  EXPECT_TRUE(stick.held());
  expectOutputs(stick, {0.5f, 0});
  touch(0, Phase::moved, {200, 290});
  expectOutputs(stick, {0, 0.9f});
  touch(0, Phase::ended, {200, 290});
  EXPECT_FALSE(stick.held());
}

TEST_F(JoystickTest, PressOnAChildOutsideTheRectDoesNotGrab) {
  VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
  // A knob graphic poking out of the stick's rect routes its presses to the stick.
  makeElement("Cap", stick.object(), {150, 150}, {100, 100});
  // The cap spans (250, 250) to (350, 350) on the canvas, so this point hits it but lies beyond
  // the stick's edge at 300.
  touch(0, Phase::began, {320, 320});
  EXPECT_EQ(input.targetOf(0), &stick);
  EXPECT_FALSE(stick.held());
  // Moving into the rect afterwards is not a press, so it grabs nothing.
  touch(0, Phase::moved, {250, 200});
  expectOutputs(stick, {0, 0});
}

TEST_F(JoystickTest, ScriptsHoldAndReleaseTheStick) {
  struct {
    // Pushes longer than 1 are shortened along their direction, so (-3, 3) becomes (-0.707,
    // 0.707), and a NaN axis counts as 0 while the other keeps its value.
    Vec2 set, output;
  } const cases[] = {
      {{0.3f, -0.4f}, {0.3f, -0.4f}},
      {{2, 0}, {1, 0}},
      {{0, -5}, {0, -1}},
      {{1, 1}, {kHalfRoot2, kHalfRoot2}},
      {{-3, 3}, {-kHalfRoot2, kHalfRoot2}},
      {{std::nanf(""), 0.5f}, {0, 0.5f}},
  };
  VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
  StickInput& asStick = stick;  // how scripts reach it
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.set.x << ", " << c.set.y);
    asStick.setStick(c.set.x, c.set.y);
    EXPECT_TRUE(stick.held());
    expectOutputs(stick, c.output);
    EXPECT_NEAR(glm::length(stick.knobOffset(kScreen) - c.output * 100.0f), 0, 1e-3f);
  }
  asStick.releaseStick();
  EXPECT_FALSE(stick.held());
  expectOutputs(stick, {0, 0});
}

TEST_F(JoystickTest, ScriptAndFingerTakeTheStickFromEachOther) {
  VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
  stick.setStick(0, 1);
  // The latest to act owns the stick: the press replaces the script's push, and the next
  // setStick() cuts the finger off until it presses again.
  touch(0, Phase::began, {150, 200});
  expectOutputs(stick, {-0.5f, 0});

  stick.setStick(0.2f, 0.2f);
  touch(0, Phase::moved, {290, 200});  // the finger no longer holds it
  expectOutputs(stick, {0.2f, 0.2f});
  // Lifting a finger that has lost the stick must not end the script's hold.
  touch(0, Phase::ended, {290, 200});
  EXPECT_TRUE(stick.held());

  touch(1, Phase::began, {250, 200});
  stick.releaseStick();
  touch(1, Phase::moved, {290, 200});  // must press again
  EXPECT_FALSE(stick.held());
  expectOutputs(stick, {0, 0});
}

TEST_F(JoystickTest, DeadZoneZeroesSmallOutputsPerAxis) {
  struct {
    Vec2 offset, output;
  } const cases[] = {
      {{10, 0}, {0, 0}},        {{19, -19}, {0, 0}},
      {{20, 0}, {0.2f, 0}},  // at the dead zone reads its value
      {{30, 10}, {0.3f, 0}},    {{-10, -60}, {0, -0.6f}},
      {{60, 80}, {0.6f, 0.8f}},
  };
  VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
  // Each axis is compared on its own and is not rescaled past the edge: (30, 10) gives (0.3, 0),
  // and 0.2 reads 0.2 rather than starting from 0.
  stick.deadZone = 0.2f;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y);
    touch(0, Phase::began, kCentre + c.offset);
    expectOutputs(stick, c.output);
    // The knob is drawn where the finger is.
    EXPECT_NEAR(glm::length(stick.knobOffset(kScreen) - c.offset), 0, 1e-3f);
    touch(0, Phase::ended, kCentre);

    // A script's push goes through the same dead zone; dividing by 100 turns canvas units into
    // output.
    stick.setStick(c.offset.x / 100, c.offset.y / 100);
    expectOutputs(stick, c.output);
    stick.releaseStick();
  }
}

TEST_F(JoystickTest, SquareGateClampsEachAxisOnItsOwn) {
  struct {
    const char* what;
    Vec2 offset;  // of the finger from the centre, or the script's push over 100
    Vec2 output;
  } const cases[] = {
      {"inside both gates", {60, 30}, {0.6f, 0.3f}},
      {"diagonal inside the square, outside the circle", {80, 80}, {0.8f, 0.8f}},
      {"full corner", {100, 100}, {1, 1}},
      {"past the corner", {500, -700}, {1, -1}},
      {"one axis past its edge", {-50, 300}, {-0.5f, 1}},
  };
  VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
  // (80, 80) keeps 0.8 on both axes, although its length of 1.13 would be shortened by the round
  // limit, and (500, -700) becomes (1, -1).
  stick.squareGate = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    touch(0, Phase::began, kCentre);
    touch(0, Phase::moved, kCentre + c.offset);
    expectOutputs(stick, c.output);
    EXPECT_NEAR(glm::length(stick.knobOffset(kScreen) - c.output * 100.0f), 0, 1e-3f);
    touch(0, Phase::ended, kCentre);

    stick.setStick(c.offset.x / 100, c.offset.y / 100);
    expectOutputs(stick, c.output);
    stick.releaseStick();
  }
  // NaN must read as 0 with the square gate as well, while 2 is limited to 1.
  stick.setStick(std::nanf(""), 2);
  expectOutputs(stick, {0, 1});
}

TEST_F(JoystickTest, HidingOrDisablingTheStickLetsGo) {
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "hidden" : "disabled");
    VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
    touch(0, Phase::began, {250, 250});
    ASSERT_TRUE(stick.held());
    if (hide)
      stick.object().setActive(false);
    else
      stick.setEnabled(false);
    // The hold must be gone once setActive() or setEnabled() returns, with no touch in between.
    EXPECT_FALSE(stick.held());
    expectOutputs(stick, {0, 0});
    // The finger has not been lifted yet; ending it lets the next pass press with finger 0 again.
    touch(0, Phase::ended, {250, 250});
    stick.object().setActive(false);
  }
}

TEST_F(JoystickTest, RegisteredFields) {
  const TypeInfo* type = registry.find("VirtualJoystick");
  ASSERT_NE(type, nullptr);
  for (const char* name :
       {"handleRange", "deadZone", "squareGate", "leftKeys", "rightKeys", "upKeys", "downKeys", "knob"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(type->findField(name), nullptr);
    EXPECT_FALSE(type->findField(name)->readOnly);
  }
  VirtualJoystick& stick = makeStick({100, 100}, {200, 200});
  stick.setStick(0.5f, -0.25f);
  const Component& component = stick;
  // Fails with the field's name if it is absent or writable. An absent field yields a null JSON
  // value instead of a dereferenced null pointer.
  const auto read = [&](const char* name) {
    const FieldInfo* field = type->findField(name);
    EXPECT_NE(field, nullptr) << name;
    EXPECT_TRUE(field && field->readOnly) << name;
    return field ? field->inspect(&component).plain : nlohmann::json();
  };
  EXPECT_FLOAT_EQ(read("horizontal").get<float>(), 0.5f);
  EXPECT_FLOAT_EQ(read("vertical").get<float>(), -0.25f);
  EXPECT_EQ(read("held"), true);
}

}  // namespace
}  // namespace joysticktest

/*
 * Runs a whole headless application on a small scene and checks an on-screen stick driven by bound
 * keys, by a finger and by script calls, down to where its knob element lands. The fixture's
 * helpers feed the keyboard or the touch queue and then run one frame, so outputs and knob
 * positions can be read straight after them. Calls made on the stick itself show in its outputs at
 * once, while the tests run another frame before they read the knob.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/ui/canvas_space.h"
#include "engine/ui/interface_types.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/touch.h"
#include "kits/joystick/joystick_types.h"
#include "kits/joystick/virtual_joystick.h"

namespace joystickkeystest {
namespace {

using namespace engine;
using kits::VirtualJoystick;
using Phase = Touch::Phase;
using Keys = std::vector<std::string>;

constexpr float kHalfRoot2 = 0.70710678f;

// On a 1920x1080 canvas (canvas units are pixels, y up): /Canvas/Stick spans
// (100,100)..(300,300), so its centre is (200,200) and a full push moves the
// knob 100 units; it is bound to keys and has a knob 80 units wide centred in
// it. /Canvas/Bare is a stick with neither, behind a square gate.
constexpr const char* kStickScene = R"({
  "name": "Sticks",
  "objects": [{
    "name": "Canvas",
    "components": [{"type": "Canvas"}],
    "children": [{
      "name": "Stick",
      "components": [
        {"type": "RectElement", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                           "position": [100, 100], "size": [200, 200]}},
        {"type": "Image"},
        {"type": "VirtualJoystick", "fields": {"leftKeys": ["A", "Left"], "rightKeys": ["D"], "upKeys": ["W"],
                                               "downKeys": ["S"], "knob": "/Canvas/Stick/Knob"}}
      ],
      "children": [{
        "name": "Knob",
        "components": [{"type": "RectElement", "fields": {"size": [80, 80]}}, {"type": "Image"}]
      }]
    }, {
      "name": "Bare",
      "components": [
        {"type": "RectElement", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                           "position": [600, 100], "size": [200, 200]}},
        {"type": "Image"},
        {"type": "VirtualJoystick", "fields": {"squareGate": true}}
      ]
    }]
  }]
})";

// The stick scene in a running application, one frame at a time.
class JoystickAppTest : public ::testing::Test {
 protected:
  inline static const Vec2 kScreen{1920, 1080};

  // The types must be registered and both files written before start(), as the application builds
  // its scene from them; after the first frame the paths given to at() can be found.
  JoystickAppTest() {
    registerInterfaceTypes(registry);
    kits::registerJoystickTypes(registry);
    log.setConsoleLevel(LogLevel::error);
    folder.write("content/build.json", R"({"scenes": ["scenes/sticks.json"]})");
    folder.write("content/scenes/sticks.json", kStickScene);
    app = std::make_unique<Application>(
        registry, log, platform, ApplicationSettings{folder.path() / "content", folder.path() / "data"});
    app->start();
    app->runFrame();
  }

  Object& at(const char* path) { return *app->activeScene()->findByPath(path); }
  VirtualJoystick& stick() { return *at("/Canvas/Stick").find<VirtualJoystick>(); }
  VirtualJoystick& bare() { return *at("/Canvas/Bare").find<VirtualJoystick>(); }
  Vec2 knob() { return at("/Canvas/Stick/Knob").find<RectElement>()->position(); }

  // All the keys go down before the one frame, so a chord such as W with D is seen whole and not
  // as one key first.
  void press(const Keys& keys) {
    for (const auto& key : keys) app->keyboard().press(key);
    app->runFrame();
  }
  void release(const Keys& keys) {
    for (const auto& key : keys) app->keyboard().release(key);
    app->runFrame();
  }
  // Canvas points have y up, so the point is converted for the screen size before it is queued for
  // the next frame.
  void touch(int finger, Phase phase, Vec2 canvasPoint) {
    app->queueTouch({finger, phase, CanvasSpace(kScreen).toScreen(canvasPoint)});
    app->runFrame();
  }

  // Members are destroyed in reverse order, so the application goes first, while the registry,
  // log, platform and folder it was given still exist.
  Registry registry;
  Log log;
  HeadlessPlatform platform{log};
  TemporaryFolder folder;
  std::unique_ptr<Application> app;
};

void expectOutputs(const VirtualJoystick& stick, Vec2 expected) {
  EXPECT_NEAR(stick.horizontal(), expected.x, 1e-5f);
  EXPECT_NEAR(stick.vertical(), expected.y, 1e-5f);
}

void expectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(JoystickAppTest, HeldKeysDriveTheStickAndItsKnob) {
  struct {
    Keys keys;
    // W with D gives (1, 1), whose length of 1.41 is cut to 1, hence 0.707 on both axes. Opposite
    // keys cancel before that, so W, S and D together still push fully right.
    Vec2 output;
  } const cases[] = {
      {{"D"}, {1, 0}},
      {{"A"}, {-1, 0}},
      {{"Left"}, {-1, 0}},
      {{"A", "Left"}, {-1, 0}},  // two keys of one direction still make 1
      {{"W"}, {0, 1}},
      {{"S"}, {0, -1}},
      {{"W", "D"}, {kHalfRoot2, kHalfRoot2}},
      {{"S", "Left"}, {-kHalfRoot2, -kHalfRoot2}},
      {{"A", "D"}, {0, 0}},
      {{"W", "S", "D"}, {1, 0}},
      {{"X"}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    press(c.keys);
    expectOutputs(stick(), c.output);
    expectNear(knob(), c.output * 100.0f);
    EXPECT_FALSE(stick().held());
    expectOutputs(bare(), {0, 0});  // no keys bound
    release(c.keys);
    expectOutputs(stick(), {0, 0});
    expectNear(knob(), {0, 0});
  }
}

TEST_F(JoystickAppTest, SquareGateLetsDiagonalKeysReachBothEnds) {
  // Without the round limit each axis keeps its full 1, so the knob's centre reaches the corner of
  // the stick's rect.
  stick().squareGate = true;
  press({"W", "D"});
  expectOutputs(stick(), {1, 1});
  expectNear(knob(), {100, 100});
  release({"W", "D"});
  press({"S", "A"});
  expectOutputs(stick(), {-1, -1});
  release({"S", "A"});

  // The scene sets the gate.
  bare().setStick(1, 1);
  expectOutputs(bare(), {1, 1});
}

TEST_F(JoystickAppTest, FingerOrScriptTakesOverFromTheKeys) {
  press({"D"});
  // No frame runs between these calls: the script's push overrides the key, and releasing it
  // brings back the key that is still down.
  stick().setStick(0, 1);
  expectOutputs(stick(), {0, 1});
  stick().releaseStick();
  expectOutputs(stick(), {1, 0});

  // 50 units left of the centre at (200, 200) is -0.5, and it replaces the key's 1 rather than
  // adding to it.
  touch(0, Phase::began, {150, 200});
  expectOutputs(stick(), {-0.5f, 0});
  touch(0, Phase::ended, {150, 200});
  expectOutputs(stick(), {1, 0});  // the key is still down
  release({"D"});
  expectOutputs(stick(), {0, 0});
}

TEST_F(JoystickAppTest, HiddenOrDisabledStickIgnoresKeys) {
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "disabled");
    press({"W"});
    if (hide)
      stick().object().setActive(false);
    else
      stick().setEnabled(false);
    // Read with W still down and no new frame, so the outputs must drop as soon as the stick is
    // hidden or disabled.
    expectOutputs(stick(), {0, 0});
    release({"W"});
    stick().object().setActive(true);
    stick().setEnabled(true);
  }
}

TEST_F(JoystickAppTest, KnobFollowsTheScriptAndReturnsOnRelease) {
  stick().setStick(0.3f, -0.4f);
  app->runFrame();
  expectNear(knob(), {30, -40});
  stick().setStick(1, 1);
  app->runFrame();
  // The push is limited to length 1, so the knob stops at about (70.7, 70.7).
  expectNear(knob(), Vec2(kHalfRoot2 * 100));
  stick().releaseStick();
  app->runFrame();
  expectNear(knob(), {0, 0});
}

// The knob's own image lies over the stick; a press on it must still work
// the stick.
TEST_F(JoystickAppTest, PressOnTheKnobGrabsTheStickAndTheKnobFollows) {
  // Inside the knob's rect, (160, 160) to (240, 240), and off the centre by (15, -10), so the
  // press alone already shifts the knob.
  const Vec2 onKnob{215, 190};
  // The hit is the knob itself, so the stick gets this press only by way of its child.
  EXPECT_EQ(
      app->interfaceInput().hitTest(*app->activeScene(), CanvasSpace(kScreen).toScreen(onKnob), kScreen),
      &at("/Canvas/Stick/Knob"));
  touch(0, Phase::began, onKnob);
  EXPECT_TRUE(stick().held());
  expectNear(knob(), {15, -10});
  touch(0, Phase::moved, {260, 230});
  expectOutputs(stick(), {0.6f, 0.3f});
  expectNear(knob(), {60, 30});
  touch(0, Phase::ended, {260, 230});
  EXPECT_FALSE(stick().held());
  expectNear(knob(), {0, 0});
}

}  // namespace
}  // namespace joystickkeystest

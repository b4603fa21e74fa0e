#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/keyboard.h"
#include "interface_fixture.h"

namespace uitest {
namespace {

using Phase = Touch::Phase;
using Keys = std::vector<std::string>;

// Hides one object and shows another when called: a control that swaps
// panels, as getting into a machine does. "Destroy" destroys the first.
class Swap : public Component {
 public:
  void swap() {
    hide->setActive(false);
    show->setActive(true);
  }
  void destroyHidden() { hide->destroy(); }
  Object* hide = nullptr;
  Object* show = nullptr;
};

class ButtonKeysTest : public InterfaceTest {
 protected:
  ButtonKeysTest() : tally(scene.createObject("Counter").addComponent<Tally>()) {
    registry.add<Swap>("Swap").operation("Swap", &Swap::swap).operation("Destroy", &Swap::destroyHidden);
  }

  // A button bound to `keys` whose onPress, onRelease and onClick add 1, 10
  // and 100 (times `scale`).
  Button& wiredButton(std::string name, Object& parent, Keys keys, std::int32_t scale = 1) {
    Button& button = makeButton(std::move(name), parent, {0, 0}, {100, 100});
    button.setKeys(std::move(keys));
    button.onPress().push_back(addTo(tally, scale));
    button.onRelease().push_back(addTo(tally, 10 * scale));
    button.onClick().push_back(addTo(tally, 100 * scale));
    return button;
  }

  // One frame of the input step: keys pressed and released since the last
  // frame, then the key dispatch.
  void frame(const Keys& press = {}, const Keys& release = {}) {
    for (const auto& key : press) keyboard.press(key);
    for (const auto& key : release) keyboard.release(key);
    input.dispatchKeys(scene, keyboard);
    keyboard.endFrame();
  }

  Tally& tally;
  Keyboard keyboard;
};

TEST_F(ButtonKeysTest, HeldKeysWorkTheButtonLikeAFinger) {
  struct Frame {
    Keys press, release;
    std::int32_t total;  // after the frame
    bool pressed;
  };
  struct {
    const char* what;
    std::vector<Frame> frames;
  } const cases[] = {
      {"hold, then let go", {{{"W"}, {}, 1, true}, {{}, {}, 1, true}, {{}, {"W"}, 111, false}}},
      {"second key while held",
       {{{"W"}, {}, 1, true}, {{"Up"}, {}, 1, true}, {{}, {"W"}, 1, true}, {{}, {"Up"}, 111, false}}},
      {"both keys at once", {{{"W", "Up"}, {}, 1, true}, {{}, {"Up", "W"}, 111, false}}},
      {"down and up between two frames", {{{"W"}, {"W"}, 111, false}, {{}, {}, 111, false}}},
      {"a key it is not bound to", {{{"S"}, {}, 0, false}, {{}, {"S"}, 0, false}}},
      {"pressed again after letting go",
       {{{"W"}, {}, 1, true}, {{}, {"W"}, 111, false}, {{"Up"}, {}, 112, true}, {{}, {"Up"}, 222, false}}},
  };
  Button& button = wiredButton("Throttle", canvas, {"W", "Up"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tally.total = 0;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "frame " << i);
      const Frame& f = c.frames[i];
      frame(f.press, f.release);
      EXPECT_EQ(tally.total, f.total);
      EXPECT_EQ(button.pressed(), f.pressed);
    }
  }
}

TEST_F(ButtonKeysTest, WithoutKeysTheButtonIgnoresTheKeyboard) {
  Button& button = wiredButton("Plain", canvas, {});
  frame({"W", "Space"});
  frame({}, {"W", "Space"});
  EXPECT_EQ(tally.calls, 0);
  EXPECT_FALSE(button.pressed());
}

TEST_F(ButtonKeysTest, FingerAndKeyDoNotShareAPress) {
  Button& button = wiredButton("Go", canvas, {"E"});
  // A finger holds it: the key changes nothing, before or after the finger lifts.
  touch(0, Phase::began, {50, 50});
  frame({"E"});
  touch(0, Phase::ended, {50, 50});
  EXPECT_EQ(tally.total, 111);
  frame({}, {"E"});
  EXPECT_EQ(tally.total, 111);
  EXPECT_FALSE(button.pressed());

  // A key holds it: a finger's tap changes nothing.
  tally.total = 0;
  frame({"E"});
  tap(1, {50, 50});
  EXPECT_EQ(tally.total, 1);
  EXPECT_TRUE(button.pressed());
  frame({}, {"E"});
  EXPECT_EQ(tally.total, 111);
}

TEST_F(ButtonKeysTest, InteractableDecidesLikeForAFinger) {
  Button& button = wiredButton("Go", canvas, {"E"});
  button.setInteractable(false);
  frame({"E"});
  frame({}, {"E"});
  EXPECT_EQ(tally.calls, 0);

  // Turned off while held: the release still fires, the click does not.
  button.setInteractable(true);
  frame({"E"});
  button.setInteractable(false);
  frame({}, {"E"});
  EXPECT_EQ(tally.total, 11);
  EXPECT_FALSE(button.pressed());
}

TEST_F(ButtonKeysTest, HiddenOrDisabledButtonsIgnoreKeys) {
  for (bool hidePanel : {true, false}) {
    SCOPED_TRACE(hidePanel ? "panel hidden" : "button disabled");
    tally.total = 0;
    Object& panel = makeElement("Panel", canvas, {0, 0}, {500, 500});
    Button& button = wiredButton("Go", panel, {"E"});
    if (hidePanel)
      panel.setActive(false);
    else
      button.setEnabled(false);
    frame({"E"});
    frame({}, {"E"});
    EXPECT_EQ(tally.total, 0);

    // Shown while the key is down: only a new press counts.
    frame({"E"});
    if (hidePanel)
      panel.setActive(true);
    else
      button.setEnabled(true);
    frame();
    EXPECT_FALSE(button.pressed());
    frame({}, {"E"});
    frame({"E"});
    frame({}, {"E"});
    EXPECT_EQ(tally.total, 111);
    panel.setActive(false);
  }
}

TEST_F(ButtonKeysTest, HidingAKeyHeldButtonForgetsThePress) {
  Button& button = wiredButton("Go", canvas, {"E"});
  frame({"E"});
  button.object().setActive(false);
  EXPECT_FALSE(button.pressed());
  button.object().setActive(true);
  frame({}, {"E"});
  EXPECT_EQ(tally.total, 1);  // no release, no click
  frame({"E"});
  frame({}, {"E"});
  EXPECT_EQ(tally.total, 112);  // works normally afterwards
}

TEST_F(ButtonKeysTest, ReleaseThatHidesTheButtonDoesNotClick) {
  Button& button = wiredButton("Close", canvas, {"Escape"});
  SceneEvent hide;
  hide.target = &tally.object();
  hide.type = registry.find<Tally>();
  hide.operation = "Hide";
  button.onRelease().push_back(hide);
  tally.hideOnCall = &button.object();
  frame({"Escape"});
  frame({}, {"Escape"});
  EXPECT_EQ(tally.total, 11);
  EXPECT_FALSE(button.object().activeInScene());
}

// Getting in on E shows the panel with the way out, also on E: the key that
// pressed the first button must not press the second, which comes later in
// scene order, in the same frame.
TEST_F(ButtonKeysTest, ButtonShownByAKeyPressIgnoresThatPress) {
  Button& enter = wiredButton("Enter", canvas, {"E"});
  Object& inside = makeElement("Inside", canvas, {0, 0}, {500, 500});
  Button& leave = wiredButton("Leave", inside, {"E"}, 1000);
  inside.setActive(false);
  auto& swap = scene.createObject("Swapper").addComponent<Swap>();
  swap.hide = &enter.object();
  swap.show = &inside;
  SceneEvent event;
  event.target = &swap.object();
  event.type = registry.find<Swap>();
  event.operation = "Swap";
  enter.onPress().push_back(event);

  frame({"E"});
  EXPECT_EQ(tally.total, 1);  // enter's press only
  EXPECT_TRUE(inside.activeInScene());
  EXPECT_FALSE(leave.pressed());
  frame({}, {"E"});
  EXPECT_EQ(tally.total, 1);
  frame({"E"});
  EXPECT_EQ(tally.total, 1001);
  frame({}, {"E"});
  EXPECT_EQ(tally.total, 111001);
}

// Destruction waits for the end of the frame; until then a doomed button
// takes no keys, also when an earlier button's key destroyed it.
TEST_F(ButtonKeysTest, ButtonBeingDestroyedTakesNoKeys) {
  Button& first = wiredButton("First", canvas, {"E"});
  Button& second = wiredButton("Second", canvas, {"E"}, 1000);
  auto& swap = scene.createObject("Swapper").addComponent<Swap>();
  swap.hide = &second.object();
  SceneEvent event;
  event.target = &swap.object();
  event.type = registry.find<Swap>();
  event.operation = "Destroy";
  first.onPress().push_back(event);

  frame({"E"});
  EXPECT_EQ(tally.total, 1);
  EXPECT_FALSE(second.pressed());
  first.object().destroy();
  frame({}, {"E"});
  EXPECT_EQ(tally.total, 1);
}

}  // namespace
}  // namespace uitest

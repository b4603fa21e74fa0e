/*
 * Sends touches to buttons and reads from one running total which events fired. On a wired button
 * a press adds 1, a release 10 and a click 100, so 111 means all three and 11 a press and release
 * without a click. A touch belongs to the button it began on until it ends, and where it ends
 * decides whether there is a click.
 */
#include <gtest/gtest.h>

#include "interface_fixture.h"

namespace uitest {
namespace {

using Phase = Touch::Phase;

class ButtonTest : public InterfaceTest {
 protected:
  // The counter sits on an object of its own, so hiding a button does not affect it.
  ButtonTest() : tally(scene.createObject("Counter").addComponent<Tally>()) {}

  // A button whose onPress, onRelease and onClick add 1, 10 and 100.
  Button& wiredButton(std::string name, Vec2 min) {
    Button& button = makeButton(std::move(name), canvas, min, {100, 100});
    button.onPress().push_back(addTo(tally, 1));
    button.onRelease().push_back(addTo(tally, 10));
    button.onClick().push_back(addTo(tally, 100));
    return button;
  }

  Tally& tally;
};

TEST_F(ButtonTest, TapFiresOnClickOnceWithItsArgument) {
  Button& button = makeButton("Go", canvas, {0, 0}, {100, 100});
  button.onClick().push_back(addTo(tally, 7));
  tap(0, {50, 50});
  EXPECT_EQ(tally.calls, 1);
  EXPECT_EQ(tally.total, 7);
}

TEST_F(ButtonTest, PressAndReleaseFireTheirEventsAndTrackPressed) {
  Button& button = wiredButton("Go", {0, 0});
  touch(0, Phase::began, {50, 50});
  EXPECT_TRUE(button.pressed());
  EXPECT_EQ(tally.total, 1);
  // The button stays pressed because the touch began on it, wherever the finger is now. The
  // release below is back over the button, so the click counts as well.
  touch(0, Phase::moved, {900, 900});  // held while dragged away
  EXPECT_TRUE(button.pressed());
  touch(0, Phase::ended, {50, 50});
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(tally.total, 111);
}

TEST_F(ButtonTest, OnlyAReleaseOverTheButtonClicks) {
  struct {
    const char* name;
    std::vector<Vec2> moves;
    Vec2 release;
    std::int32_t total;
  } const cases[] = {
      {"still", {}, {50, 50}, 111},
      {"wiggle inside", {{60, 60}, {90, 10}}, {90, 10}, 111},
      {"dragged off", {{300, 50}}, {300, 50}, 11},
      {"off and back", {{300, 50}, {20, 80}}, {20, 80}, 111},
      {"released over another button", {{250, 50}}, {250, 50}, 11},
  };
  Button& button = wiredButton("Go", {0, 0});
  // Covers x from 200 to 300, so the release at 250, 50 lands on it. Go still gets its release
  // event but no click.
  makeButton("Neighbour", canvas, {200, 0}, {100, 100});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one button and one counter, so each starts again from zero.
    tally.total = 0;
    touch(0, Phase::began, {50, 50});
    for (Vec2 at : c.moves) touch(0, Phase::moved, at);
    touch(0, Phase::ended, c.release);
    EXPECT_EQ(tally.total, c.total);
    EXPECT_FALSE(button.pressed());
  }
}

TEST_F(ButtonTest, TwoFingersOnTwoButtonsAtOnce) {
  Button& left = makeButton("Left", canvas, {0, 0}, {100, 100});
  Button& right = makeButton("Right", canvas, {200, 0}, {100, 100});
  left.onClick().push_back(addTo(tally, 1));
  right.onClick().push_back(addTo(tally, 10));

  touch(1, Phase::began, {50, 50});
  touch(2, Phase::began, {250, 50});
  EXPECT_TRUE(left.pressed());
  EXPECT_TRUE(right.pressed());
  // Each touch is tracked by its number, so lifting finger 1 ends only the left button's press.
  touch(1, Phase::ended, {50, 50});
  EXPECT_FALSE(left.pressed());
  EXPECT_TRUE(right.pressed());
  EXPECT_EQ(tally.total, 1);
  touch(2, Phase::ended, {250, 50});
  EXPECT_EQ(tally.total, 11);
}

TEST_F(ButtonTest, SecondFingerOnAHeldButtonChangesNothing) {
  Button& button = wiredButton("Go", {0, 0});
  touch(1, Phase::began, {50, 50});
  touch(2, Phase::began, {60, 60});
  // The second finger adds neither a press nor a release. The total stays at 1 until the finger
  // that holds the button lifts.
  touch(2, Phase::ended, {60, 60});
  EXPECT_TRUE(button.pressed());
  EXPECT_EQ(tally.total, 1);
  touch(1, Phase::ended, {50, 50});
  EXPECT_EQ(tally.total, 111);
}

TEST_F(ButtonTest, NonInteractableButtonSwallowsTheTap) {
  Button& under = wiredButton("Under", {0, 0});
  // Made second on the same rectangle, so it lies on top and takes the tap. Being non-interactable
  // it fires nothing, yet it does not let the touch through to the button below.
  Button& over = wiredButton("Over", {0, 0});
  over.setInteractable(false);
  tap(0, {50, 50});
  EXPECT_EQ(tally.calls, 0);
  EXPECT_FALSE(over.pressed());
  EXPECT_FALSE(under.pressed());
}

TEST_F(ButtonTest, ReleaseStillFiresIfInteractableWasTurnedOffWhileHeld) {
  Button& button = wiredButton("Go", {0, 0});
  touch(0, Phase::began, {50, 50});
  // The flag is looked at again when the finger lifts, but only the click depends on it.
  button.setInteractable(false);
  touch(0, Phase::ended, {50, 50});
  EXPECT_EQ(tally.total, 11);  // press and release, no click
  EXPECT_FALSE(button.pressed());
}

TEST_F(ButtonTest, HidingAHeldButtonForgetsThePress) {
  Button& button = wiredButton("Go", {0, 0});
  touch(0, Phase::began, {50, 50});
  button.object().setActive(false);
  EXPECT_FALSE(button.pressed());
  button.object().setActive(true);
  // The press was forgotten when the button was hidden, so this release adds nothing although the
  // button is back under the finger. The tap below then adds a full 111 to the 1.
  touch(0, Phase::ended, {50, 50});
  EXPECT_EQ(tally.total, 1);
  tap(0, {50, 50});  // works normally afterwards
  EXPECT_EQ(tally.total, 112);
}

TEST_F(ButtonTest, ButtonHiddenByItsOwnPressFiresNothingMore) {
  Button& button = wiredButton("Open", {0, 0});
  SceneEvent hide;
  hide.target = &tally.object();
  hide.type = registry.find<Tally>();
  hide.operation = "Hide";
  button.onPress().push_back(hide);
  // The object that the Hide operation turns off, here the button itself. The event follows the
  // one that adds 1 in the same onPress list, so the press is counted, but the tap's release finds
  // no held button.
  tally.hideOnCall = &button.object();
  tap(0, {50, 50});
  EXPECT_EQ(tally.total, 1);  // the press only
  EXPECT_FALSE(button.pressed());
}

TEST_F(ButtonTest, EventWhoseTargetLostItsComponentIsLogged) {
  Button& button = makeButton("Go", canvas, {0, 0}, {100, 100});
  // The event still names the Tally type and its operation, but is pointed at an object without
  // that component. It is logged under the button's path and skipped, so the total is 5 and not 6.
  SceneEvent stale = addTo(tally, 1);
  stale.target = &canvas;  // no Tally there
  button.onClick().push_back(stale);
  button.onClick().push_back(addTo(tally, 5));
  tap(0, {50, 50});
  EXPECT_EQ(tally.total, 5);  // the rest still fire
  EXPECT_EQ(log.countContaining("/Canvas/Go onClick"), 1u);
}

}  // namespace
}  // namespace uitest

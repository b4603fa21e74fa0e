// Touches injected as SDL finger events over the real menu, run through the
// window's event handling and the game's frames.

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_target.h"
#include "game_window_fixture.h"

namespace game::windowtest {
namespace {

using engine::Vec2;

// Counts the calls a control's event list makes to it.
class ClickCounter : public engine::Component {
 public:
  // Reached by name through the event entry that countContinueClicks() builds, not by a direct
  // call.
  void Count() { ++count; }
  int count = 0;
};

class MenuTouchTest : public GameWindowTest {
 protected:
  // ClickCounter is registered before the base set-up runs, so the type is already in the registry
  // when countContinueClicks() looks it up to build its event entry.
  void SetUp() override {
    registry.add<ClickCounter>("ClickCounter").operation("Count", &ClickCounter::Count);
    GameWindowTest::SetUp();
  }

  // Throws instead of returning null, so an object without a button ends the test with its path in
  // the message, and callers can use the reference unchecked.
  engine::Button& buttonAt(const std::string& path) {
    auto* button = objectAt(path).find<engine::Button>();
    if (!button) throw std::runtime_error(path + " is no button");
    return *button;
  }
  // Upcasts to the PointerTarget base so that a button can be compared with what targetOf()
  // returns.
  static const engine::PointerTarget* target(const engine::Button& button) { return &button; }

  // A counter beside the operation Continue is bound to, called with it.
  ClickCounter& countContinueClicks() {
    engine::Object& holder = objectAt("/MainMenu");
    auto& counter = holder.addComponent<ClickCounter>();
    // The entry is appended, so whatever Continue already calls stays in its list and the counter
    // runs along with it. The entry names the holder object, the component type and the operation
    // as text, so "Count" must match the name registered in SetUp().
    buttonAt("/Canvas/ContinueButton")
        .onClick()
        .push_back({&holder, registry.find<ClickCounter>(), "Count", {}});
    return counter;
  }
};

// A point of the menu's background, away from every button.
const Vec2 kBackground{0.08f, 0.5f};

TEST_F(MenuTouchTest, TappingContinueShowsTheFadePanelAndLoadsTheGameAfterItsWait) {
  const engine::Button& button = buttonAt("/Canvas/ContinueButton");
  const Vec2 at = normalisedCentreOf(objectAt("/Canvas/ContinueButton"));
  const engine::Object& fadePanel = objectAt("/Canvas/FadePanel");

  push(finger(SDL_FINGERDOWN, 3, at));
  // A frame between down and up lets the pressed state be seen by itself; with both events in one
  // frame the test could not tell a press from a tap.
  runFrames(1);
  EXPECT_TRUE(button.pressed());
  EXPECT_FALSE(fadePanel.activeInScene()) << "a press alone is no tap";

  push(finger(SDL_FINGERUP, 3, at));
  runFrames(1);
  EXPECT_FALSE(button.pressed());
  EXPECT_TRUE(fadePanel.activeInScene()) << "OpenContinueGame shows the fade panel";

  // At 60 frames a second, 120 frames fall short of the three seconds and the menu (build index 0)
  // must still be there. The next 120 bring the total to about four seconds, past the wait.
  runFrames(120);  // two seconds of the three-second wait
  EXPECT_EQ(scene().buildIndex(), 0);
  runFrames(120);
  EXPECT_EQ(scene().buildIndex(), 1) << "the gameplay scene replaced the menu after the wait";
}

TEST_F(MenuTouchTest, TouchesThatAreNoTapOnContinueFireNothing) {
  struct Case {
    const char* what;
    bool downOnButton;
    bool upOnButton;
  };
  const Case cases[] = {
      {"pressed on the button, slid off and lifted", true, false},
      {"pressed on the background, slid onto the button and lifted", false, true},
  };
  // The counter is added once for both cases and never reset, so a click fired by the first case
  // would also fail the second.
  ClickCounter& clicks = countContinueClicks();
  const Vec2 button = normalisedCentreOf(objectAt("/Canvas/ContinueButton"));
  SDL_FingerID id = 10;
  for (const Case& c : cases) {
    const Vec2 down = c.downOnButton ? button : kBackground, up = c.upOnButton ? button : kBackground;
    // The id rises before use, so the cases run as SDL fingers 11 and 12. Neither is the number
    // asked for below: targetOf() takes the window's own pointer number, which is 1 for a lone
    // finger.
    push(finger(SDL_FINGERDOWN, ++id, down));
    runFrames(1);
    // Motion and lift arrive in the same frame, so the release has to be judged by where the
    // finger ends up and not by where it was when the last frame ran.
    push(finger(SDL_FINGERMOTION, id, up));
    push(finger(SDL_FINGERUP, id, up));
    runFrames(1);
    EXPECT_EQ(clicks.count, 0) << c.what;
    EXPECT_FALSE(objectAt("/Canvas/FadePanel").activeInScene()) << c.what;
    EXPECT_EQ(app->interfaceInput().targetOf(1), nullptr) << c.what << ": the finger is let go";
  }
}

TEST_F(MenuTouchTest, TwoFingersAtOnceGetTheirOwnNumbersAndContinueFiresOnce) {
  // The stored score serves as a tell-tale: it has to be there from the start for the has() check
  // at the end to show that New game stayed silent.
  app->prefs().setInt("GameScore", 900);  // New game would wipe it
  ClickCounter& clicks = countContinueClicks();
  const engine::Button& continueButton = buttonAt("/Canvas/ContinueButton");
  const engine::Button& newGameButton = buttonAt("/Canvas/NewGameButton");
  const Vec2 onContinue = normalisedCentreOf(objectAt("/Canvas/ContinueButton"));
  const Vec2 onNewGame = normalisedCentreOf(objectAt("/Canvas/NewGameButton"));

  // Numbers follow the order of touching down, not the SDL ids: finger 100 becomes pointer 1 and
  // finger 200 pointer 2, even though both land in the same frame.
  push(finger(SDL_FINGERDOWN, 100, onContinue));
  push(finger(SDL_FINGERDOWN, 200, onNewGame));
  runFrames(1);
  EXPECT_EQ(app->interfaceInput().targetOf(1), target(continueButton));
  EXPECT_EQ(app->interfaceInput().targetOf(2), target(newGameButton));
  EXPECT_TRUE(continueButton.pressed());
  EXPECT_TRUE(newGameButton.pressed());

  // The second finger slides off New game and lifts: the first holds on.
  push(finger(SDL_FINGERMOTION, 200, kBackground));
  push(finger(SDL_FINGERUP, 200, kBackground));
  runFrames(1);
  EXPECT_EQ(app->interfaceInput().targetOf(2), nullptr);
  EXPECT_TRUE(continueButton.pressed());
  EXPECT_FALSE(newGameButton.pressed());
  EXPECT_EQ(clicks.count, 0);

  push(finger(SDL_FINGERUP, 100, onContinue));
  // Three frames rather than one, so that a click fired again in a later frame would push the
  // count above 1.
  runFrames(3);
  EXPECT_EQ(clicks.count, 1);
  EXPECT_TRUE(objectAt("/Canvas/FadePanel").activeInScene());
  EXPECT_TRUE(app->prefs().has("GameScore")) << "New game did not fire";
}

}  // namespace
}  // namespace game::windowtest

/*
 * Drives the scenario runner with short scripts held in strings, then checks its totals and the
 * text it reports. An expectation that does not hold counts as failed and the script goes on; a
 * command that cannot be carried out counts as broken and ends it. Each script gets a fresh
 * runner, so totals start anew, while the registry and the output stream belong to the fixture and
 * are shared by the runs of one test.
 */
#include "engine/scenario/scenario_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/reflection.h"
#include "engine/runtime/engine_types.h"
#include "game/game_types.h"

namespace engine::scenario {
namespace {

class ScenarioRunnerTest : public ::testing::Test {
 protected:
  // Scripts name components such as Button and MainMenuManager by type, so the types must be
  // registered before a script runs.
  ScenarioRunnerTest() {
    registerEngineTypes(registry);
    game::registerGameTypes(registry);
  }
  // Totals come back by value because the runner ends with this call. The report stays in `out`,
  // added to whatever earlier runs left there.
  Totals run(const std::string& script) {
    ScenarioRunner runner(
        {.registry = &registry, .contentDir = HH_SOURCE_CONTENT, .dataDir = {}, .presenter = nullptr}, out);
    runner.runText(script, "test.scn");
    return runner.totals();
  }

  Registry registry;
  std::ostringstream out;
};

TEST_F(ScenarioRunnerTest, CountsPassedAndFailedExpectationsAndGoesOnAfterAFailure) {
  // The menu is scene 0, so only the first expectation fails. The two after it can pass only if
  // the script went on.
  const Totals totals = run("start\nexpect scene 1\nexpect scene 0\nexpect active /Canvas/FadePanel no\n");
  EXPECT_EQ(totals.passed, 2);
  EXPECT_EQ(totals.failed, 1);
  EXPECT_EQ(totals.broken, 0);
  EXPECT_NE(out.str().find("test.scn:2: expectation failed: expect scene 1"), std::string::npos);
}

// The menu's New game waits 3 s of game time before the gameplay scene loads:
// stopped at scale 0, it waits for ever; at scale 2 it is over in 1.5 s.
TEST_F(ScenarioRunnerTest, TheTimeScaleStopsOrSpeedsGameTime) {
  // At 60 frames a second, 1.5 s is 90 frames, so 95 leave a small margin; at scale 1 they would
  // fall well short of 3 s.
  const Totals totals =
      run("start\ntimescale 0\nclick /Canvas/NewGameButton\nframes 400\nexpect scene 0\n"
          "timescale 2\nframes 95\nexpect scene 1\n");
  EXPECT_EQ(totals.passed, 2) << out.str();
  EXPECT_EQ(totals.broken, 0) << out.str();
}

TEST_F(ScenarioRunnerTest, ABrokenCommandStopsTheScript) {
  const Totals totals = run("start\nexpect active /Nowhere yes\nexpect scene 0\n");
  EXPECT_EQ(totals.broken, 1);
  // The last line would hold if it ran, so a pass here would mean the script continued past the
  // broken command.
  EXPECT_EQ(totals.passed, 0);
  EXPECT_NE(out.str().find("\"/Nowhere\" selects nothing"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, BrokenCommandsOfEveryKind) {
  const char* cases[] = {
      "expect scene 0",                                         // no application yet
      "start\nstart",                                           // already running
      "start\nload 9",                                          // outside the build
      "start\ncall /MainMenu MainMenuManager.Nope",             // unknown operation
      "start\ncall /MainMenu NoType.OpenNewGame",               // unknown type
      "start\ncall /MainMenu MainMenuManager.OpenNewGame 3",    // argument to an operation without one
      "start\nload 1\ncall /SceneControl openscene.OpenScene",  // missing argument
      "start\nload 1\ncall /SceneControl openscene.OpenScene x",
      "start\nset @MainMenuManager MainMenuManager.policyUrl 12",
      "start\nset @Loading Loading.fillCount 3",          // no Loading in the menu
      "start\nload 1\nset @Loading Loading.fillCount 3",  // read-only
      "start\nup /Canvas/ContinueButton",                 // never pressed
      "start\nstick /Canvas/ContinueButton 0.5 0",        // not a joystick
      "start\nexpect field @MainMenuManager#1 MainMenuManager.policyUrl x",
      "start\nexpect pref GameScore long 3",
      "start\nwait -1",
      "start\nframes x",
      "start\ntimescale -1",
      "start\ntimescale 1000",
      "start\ntimescale nan",
      "start\ntimescale fast",
      "timescale 1",     // no application yet
      "start\nkey Esc",  // not a key name
      "start\nkey a",    // letters are capitals
      "start\nkey \"P\\n\"",
  };
  // The final command of each script is the one meant to break; those before it are set-up and
  // must work. The count alone cannot tell which line broke, hence the script and report in the
  // failure message.
  for (const char* script : cases) {
    out.str("");
    EXPECT_EQ(run(script).broken, 1) << script << "\n" << out.str();
  }
}

TEST_F(ScenarioRunnerTest, SelectorsReachFieldsOfComponents) {
  // Indexes start at 0, so finding #21 but not #22 pins the menu at 22 buttons; a button added to
  // that scene changes this test. Asking whether a missing object exists is a valid question
  // answered by no, not a broken command.
  const Totals totals =
      run("start\n"
          "expect exists @MainMenuManager.FadePanel yes\n"
          "expect active @MainMenuManager.FadePanel no\n"
          "expect field /MainMenu MainMenuManager.FadePanel /Canvas/FadePanel\n"
          "expect exists /Canvas/Nothing no\n"
          "expect exists @Button#21 yes\n"
          "expect exists @Button#22 no\n"
          "expect text @Button#0.onClick[0].target /MainMenu\n");
  // The last line addresses an event record's target: a reference, then an object without Text.
  EXPECT_EQ(totals.passed, 6) << out.str();
  EXPECT_EQ(totals.broken, 1) << out.str();
}

TEST_F(ScenarioRunnerTest, SetWritesFieldsAndPlacePutsObjects) {
  // The offset after `at` is added along the world axes, although the camera is turned by 90
  // degrees: (1, 2, 3) + (0, -2, 0) = (1, 0, 3). Turned with the camera, it would change z instead
  // of y.
  const Totals totals =
      run("start\n"
          "set @MainMenuManager MainMenuManager.policyUrl \"https://example.org/other\"\n"
          "expect field @MainMenuManager MainMenuManager.policyUrl https://example.org/other\n"
          "set @MainMenuManager MainMenuManager.FadePanel /Canvas/Title\n"
          "expect field @MainMenuManager MainMenuManager.FadePanel /Canvas/Title\n"
          "place /MenuCamera 1 2 3 90 0 0\n"
          "expect position /MenuCamera 1 2 3\n"
          "expect rotation /MenuCamera 90 0 0\n"
          "place /MainMenu at /MenuCamera 0 -2 0\n"
          "expect position /MainMenu 1 0 3\n"
          "expect position /MainMenu at /MenuCamera 0 -2 0\n");
  EXPECT_EQ(totals.passed, 6) << out.str();
  EXPECT_EQ(totals.failed, 0) << out.str();
  EXPECT_EQ(totals.broken, 0) << out.str();
}

std::string repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST_F(ScenarioRunnerTest, SetRefusesValuesNestedTooDeepAndShowsAWrongValueCut) {
  struct Case {
    std::string value;
    std::string message;
  };
  // 129 levels is the first depth refused; 128 gets through to the type check and fails there as
  // not a string. A wrong value is shown up to 80 characters: "[0" is 2 and 39 times ",0" is 78.
  const Case cases[] = {
      {repeat("[", 100'000) + repeat("]", 100'000),
       "MainMenuManager.policyUrl takes arrays and objects nested at most 128 deep"},
      {repeat("[", 129) + repeat("]", 129), "takes arrays and objects nested at most 128 deep"},
      {repeat("[", 128) + repeat("]", 128), "takes a string, found " + repeat("[", 80) + "…\n"},
      {"[0" + repeat(",0", 10'000) + "]",
       "MainMenuManager.policyUrl takes a string, found [0" + repeat(",0", 39) + "…\n"},
  };
  for (const Case& c : cases) {
    out.str("");
    EXPECT_EQ(run("start\nset @MainMenuManager MainMenuManager.policyUrl " + c.value).broken, 1);
    EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str().substr(0, 300);
    // The longest value has 200,000 characters, so the bound holds only if the report cuts the
    // line as well as the value.
    EXPECT_LT(out.str().size(), 1000u) << "the report echoes the whole line";
  }
}

TEST_F(ScenarioRunnerTest, StoreCommandsWorkWithAndWithoutARunningApplication) {
  // Values stored before `start` must be readable by the application afterwards. The wipe shows at
  // once as a missing key, but with no frame before `crash` the earlier GameScore is back.
  const Totals totals =
      run("pref int GameScore 10\n"
          "pref float TimeOfDay 12.5\n"
          "pref string Name \"a b\"\n"
          "expect pref GameScore int 10\n"
          "start\n"
          "expect pref TimeOfDay float 12.5\n"
          "expect pref Name string \"a b\"\n"
          "expect pref Name int 0\n"
          "pref wipe\n"
          "expect pref GameScore missing\n"
          "crash\n"
          "expect pref GameScore present\n");
  // A wipe that no frame committed dies with the process.
  EXPECT_EQ(totals.passed, 5) << out.str();
  EXPECT_EQ(totals.failed, 1) << out.str();  // a string key read as an integer is not that value
}

TEST_F(ScenarioRunnerTest, LogExpectationsCountLinesSinceTheLastClear) {
  // Loading scene 0 again writes the same line a second time; the count is still 1 because the
  // clear dropped the one from `start`.
  const Totals totals =
      run("start\n"
          "expect log \"scene 0 (MainMenu) loaded\" 1\n"
          "log clear\n"
          "expect no-log \"scene 0\"\n"
          "load 0\n"
          "expect log \"scene 0 (MainMenu) loaded\" 1\n");
  // The script holds three expectations, so three passes also show that no command broke on the
  // way.
  EXPECT_EQ(totals.passed, 3) << out.str();
  EXPECT_EQ(totals.failed, 0) << out.str();
}

}  // namespace
}  // namespace engine::scenario

/*
 * Checks how the application shuts down, both at once through quit() and at the end of a frame
 * through requestQuit(). Probe hooks write preferences from inside the quit callbacks, and the
 * tests then read the file through a separate store, so the app must have quit before that check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "engine/prefs/preference_store.h"

namespace runtimetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class QuitTest : public AppTest {
 protected:
  // What a later run would find in the store.
  std::int32_t storedInt(const std::string& key) {
    Log quiet;
    quiet.setConsoleLevel(LogLevel::error);
    PreferenceStore store(quiet);
    store.open(dataDir() / "prefs.sqlite3");
    const std::int32_t value = store.getInt(key);
    store.close();
    return value;
  }
};

TEST_F(QuitTest, QuitRunsQuitCallbacksThenClosesTheStore) {
  startApp();
  // Writes made by quit callbacks still reach the file.
  Probe::hook = [&](Probe& p, const std::string& event) {
    // The label becomes part of the key, giving quit.crane and quit.hook, so each probe's write
    // can be checked separately.
    if (event == "quit") p.app().prefs().setInt("quit." + p.label, 1);
  };
  // Called between frames, quit() acts immediately: the journal gains the quit callbacks and no
  // frame events.
  app->quit();
  EXPECT_THAT(take(), ElementsAre("crane quit", "hook quit"));
  EXPECT_FALSE(app->running());
  EXPECT_EQ(storedInt("quit.crane"), 1);
  EXPECT_EQ(storedInt("quit.hook"), 1);

  app->quit();
  app->runFrame();
  EXPECT_THAT(take(), IsEmpty()) << "a second quit and later frames do nothing";
}

TEST_F(QuitTest, RequestedQuitHappensAtTheEndOfTheFrame) {
  startApp();
  bool runningInLateFrame = false;
  Probe::hook = [&](Probe& p, const std::string& event) {
    if (p.label == "crane" && event == "frame") {
      // The request leaves the app running until the frame is finished. The destroyed hook also
      // completes the frame, but is gone before the quit callbacks, so it reports none.
      p.app().requestQuit();
      p.object().child("Hook")->destroy();
    }
    if (p.label == "crane" && event == "late frame") runningInLateFrame = p.app().running();
  };
  app->runFrame();
  EXPECT_TRUE(runningInLateFrame);
  EXPECT_THAT(take(),
              ElementsAre("crane fixed", "hook fixed", "crane frame", "hook frame", "crane late frame",
                          "hook late frame", "hook disabled", "hook destroyed", "crane quit"));
  EXPECT_FALSE(app->running());
}

TEST_F(QuitTest, QuitCallbackWritesAreKeptEvenWhenTheFrameWroteToo) {
  startApp();
  // The action stores 7 during the frame, then the quit callback reads it back and stores 8, so
  // both writes must reach the file.
  app->queueAction([&] {
    app->prefs().setInt("frame.write", 7);
    app->requestQuit();
  });
  Probe::hook = [&](Probe& p, const std::string& event) {
    if (p.label == "crane" && event == "quit")
      p.app().prefs().setInt("quit.write", p.app().prefs().getInt("frame.write") + 1);
  };
  app->runFrame();
  EXPECT_EQ(storedInt("frame.write"), 7);
  EXPECT_EQ(storedInt("quit.write"), 8);
}

}  // namespace
}  // namespace runtimetest

/*
 * Checks the queue of screenshot requests. Until setAvailable(true) is called, capture refuses and
 * logs the file as not written; after that, an accepted request waits in pending() until
 * clearPending, with its full path and a clamped multiple.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/runtime/screenshots.h"

namespace engine {
namespace {

TEST(Screenshots, AHeadlessRunWritesNothingAndSaysSo) {
  Log log;
  Screenshots shots(log, "/data/screenshots");
  // setAvailable is not called in this test, so even a good name and multiple are refused.
  EXPECT_FALSE(shots.capture("ScrenShot0.png", 1));
  EXPECT_TRUE(shots.pending().empty());
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines().back().text.find("ScrenShot0.png not written"), std::string::npos);
}

TEST(Screenshots, RequestsLandInTheScreenshotsFolderAtAClampedMultiple) {
  Log log;
  Screenshots shots(log, "/data/screenshots");
  shots.setAvailable(true);
  struct Case {
    const char* name;
    int multiple;
    int expected;
  };
  // Multiples below 1 become 1 and 100 drops to largestMultiple. A subfolder in the name, as in
  // day/f.png, is kept.
  for (const Case c : {Case{"a.png", 1, 1}, Case{"b.png", 3, 3}, Case{"c.png", 0, 1}, Case{"d.png", -5, 1},
                       Case{"e.png", 100, Screenshots::largestMultiple}, Case{"day/f.png", 2, 2}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(shots.capture(c.name, c.multiple));
    EXPECT_EQ(shots.pending().back().file, std::filesystem::path("/data/screenshots") / c.name);
    EXPECT_EQ(shots.pending().back().multiple, c.expected);
  }
  shots.clearPending();
  EXPECT_TRUE(shots.pending().empty());
}

// A name is a path inside the screenshots folder: nothing outside it is written.
TEST(Screenshots, NamesThatLeaveTheFolderAreRefused) {
  Log log;
  Screenshots shots(log, "/data/screenshots");
  shots.setAvailable(true);
  // "shots/../../x.png" goes down one folder and up two, so it ends one above the screenshots
  // folder. "folder/" stays inside but names no file.
  for (const char* name : {"", "../prefs.sqlite3", "/etc/shot.png", "shots/../../x.png", "folder/"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(shots.capture(name, 1));
    EXPECT_EQ(log.lines().back().level, LogLevel::error);
  }
  EXPECT_TRUE(shots.pending().empty());
}

}  // namespace
}  // namespace engine

// Logs carried by a machine and released into the trailer, counted on its
// load; the load-complete step.

#include <string>
#include <vector>

#include "missions_scene.h"

namespace game::scenetest {
namespace {

class LogTransportTest : public MissionsTest {
 protected:
  // The claw hangs 5 m over the trailer's deck; a log spawned inside it is
  // held, falls out of it (free) and into the load volume.
  const engine::Vec3 clawAt{0, 6, 0};

  // Drops a log from the claw; true once it has been counted and removed.
  bool dropFromClaw(const std::string& name) {
    addLog(name, clawAt);
    return framesUntilGone(name);
  }
  void showFirstVisuals(Trailer& trailer, int count) {
    trailer.load->count = count;
    for (int i = 0; i < count; ++i) trailer.visuals[static_cast<std::size_t>(i)]->setActive(true);
  }
};

TEST_F(LogTransportTest, NineReleasedLogsShowNineVisualsOneByOneAndTheNinthCompletesTheLoadOnce) {
  Trailer trailer = addTrailer();
  addClaw("Claw", clawAt);
  frames(1);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(dropFromClaw("Log" + std::to_string(i))) << "counted and removed";
    EXPECT_EQ(trailer.load->count, i + 1);
    for (int v = 0; v < 9; ++v)
      EXPECT_EQ(trailer.visuals[static_cast<std::size_t>(v)]->activeSelf(), v <= i) << v;
    const bool loaded = i == 8;
    EXPECT_EQ(infoShown() == "The load is complete", loaded);
    EXPECT_EQ(infoPanelOpen(), loaded);
    EXPECT_EQ(sawmill->activeSelf(), loaded) << "the next location opens with the load";
    EXPECT_EQ(loadingSite->activeSelf(), !loaded);
    EXPECT_EQ(loggedLines(kLoadedLine), loaded ? 1u : 0u);
    EXPECT_EQ(trailer.load->isDOne(), loaded);
  }
}

TEST_F(LogTransportTest, ATenthLogShowsTheTenthVisualWithoutCompletingTheLoadAgain) {
  Trailer trailer = addTrailer(engine::Vec3(0, 0.5f, 0), 10);
  showFirstVisuals(trailer, 8);
  addClaw("Claw", clawAt);
  frames(1);
  ASSERT_TRUE(dropFromClaw("NinthLog"));
  ASSERT_EQ(infoShown(), "The load is complete");
  closeInfoPanel();
  ASSERT_TRUE(dropFromClaw("TenthLog"));
  EXPECT_EQ(trailer.load->count, 10);
  EXPECT_EQ(trailer.shownVisuals(), 10);
  EXPECT_EQ(infoShown(), "");
  EXPECT_FALSE(infoPanelOpen());
  EXPECT_EQ(loggedLines(kLoadedLine), 1u);
}

// The count never passes the number of visuals: with all of them shown a
// log stays where it lands, still countable.
TEST_F(LogTransportTest, ALogTheTrailerHasNoVisualForStaysUncountedInTheWorld) {
  Trailer trailer = addTrailer();
  showFirstVisuals(trailer, 9);
  addClaw("Claw", clawAt);
  LogProperties& spare = addLog("SpareLog", clawAt);
  run(2.0f);
  ASSERT_TRUE(exists("SpareLog"));
  EXPECT_TRUE(spare.isenabled());
  EXPECT_FALSE(spare.isOnTractor);
  EXPECT_NEAR(spare.object().position().y, 1.2f, 0.05f) << "lying on the deck, inside the load volume";
  EXPECT_EQ(trailer.load->count, 9);
  EXPECT_EQ(trailer.shownVisuals(), 9);
  EXPECT_EQ(loggedLines(kLoadedLine), 0u);
}

TEST_F(LogTransportTest, ALogLoweredInsideTheMachinesVolumeCountsOnlyOnceItLeavesThatVolume) {
  Trailer trailer = addTrailer();
  // A bucket reaching down over the deck: the log lands on the trailer held.
  engine::Object& bucket = addClaw("Bucket", engine::Vec3(0, 3.5f, 0), engine::Vec3(2, 6, 2.4f));
  LogProperties& lowered = addLog("Log", engine::Vec3(0, 4, 0));
  run(1.5f);
  ASSERT_TRUE(exists("Log"));
  EXPECT_NEAR(lowered.object().position().y, 1.2f, 0.05f);
  EXPECT_TRUE(lowered.isOnTractor);
  EXPECT_EQ(trailer.load->count, 0);
  bucket.setPosition(engine::Vec3(0, 3.5f, 20));  // the machine pulls away
  EXPECT_TRUE(framesUntilGone("Log", 5));
  EXPECT_EQ(trailer.load->count, 1);
  EXPECT_EQ(trailer.shownVisuals(), 1);
}

TEST_F(LogTransportTest, ALogNeverCarriedIsNeverCounted) {
  Trailer trailer = addTrailer();
  addLog("LooseLog", engine::Vec3(0, 2.5f, 2.5f));
  // A scene may store the log as free: its first frame holds it again.
  addLog("StoredFreeLog", engine::Vec3(0, 2.5f, -2.5f)).isOnTractor = false;
  run(2.0f);
  EXPECT_TRUE(exists("LooseLog"));
  EXPECT_TRUE(exists("StoredFreeLog"));
  EXPECT_EQ(trailer.load->count, 0);
  EXPECT_EQ(trailer.shownVisuals(), 0);
}

// A counted log is removed only at the end of its frame. When the clock
// allows several fixed steps in that frame, the log may leave the trailer
// first: grabbed again by the machine, it comes off the count.
TEST_F(LogTransportTest, ACountedLogLeavingTheTrailerInItsLastFrameComesOffTheCountOnlyWhenHeld) {
  struct Case {
    const char* what;
    bool grabbed;
    int count;
  };
  for (const Case& c : {Case{"grabbed by the machine, lifted out", true, 0}, Case{"thrown out", false, 1}}) {
    SCOPED_TRACE(c.what);
    freshScene();
    log.clear();
    Trailer trailer = addTrailer();
    engine::Object& claw = addClaw("Claw", clawAt);
    LogProperties& carried = addLog("Log", clawAt);
    while (carried.object().position().y > 3.4f) frames(1);  // just above the load volume

    int phase = 0;
    frameOfSteps(8, [&](int) {
      if (phase == 0 && !carried.isenabled()) {
        ++phase;
        ASSERT_EQ(trailer.load->count, 1);
        if (c.grabbed) claw.setPosition(carried.object().position());
      } else if (phase == 1) {
        ++phase;
        const engine::Vec3 lifted(0, 10, 0);
        carried.object().setPosition(lifted);
        if (c.grabbed) claw.setPosition(lifted);
      }
    });
    ASSERT_EQ(phase, 2) << "counted with steps of the frame to spare";
    EXPECT_EQ(trailer.load->count, c.count);
    EXPECT_EQ(trailer.shownVisuals(), c.count);
    EXPECT_EQ(loggedLines("WOOOD NEXT MISSION INFO -------"), 1u);
    EXPECT_FALSE(exists("Log")) << "removed at the end of the frame all the same";
  }
}

class TrailerLoadTest : public MissionsTest {};

TEST_F(TrailerLoadTest, ReducingHidesTheLastShownVisualAndDoesNothingAtZero) {
  struct Case {
    int count;
    int after;
    int shownAfter;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{3, 2, 2}}) {
    SCOPED_TRACE(c.count);
    freshScene();
    Trailer trailer = addTrailer();
    trailer.load->count = c.count;
    for (int i = 0; i < c.count; ++i) trailer.visuals[static_cast<std::size_t>(i)]->setActive(true);
    frames(1);
    invoke(*trailer.load, "ReduceCount");
    EXPECT_EQ(trailer.load->count, c.after);
    EXPECT_EQ(trailer.shownVisuals(), c.shownAfter);
    for (int i = 0; i < c.shownAfter; ++i)
      EXPECT_TRUE(trailer.visuals[static_cast<std::size_t>(i)]->activeSelf());
  }
}

TEST_F(TrailerLoadTest, TheLoadCompletesOncePerRunEvenWhenTheCountReachesNineAgain) {
  Trailer trailer = addTrailer();
  trailer.load->count = 8;
  frames(1);
  ASSERT_TRUE(trailer.load->ChangeInfo());
  ASSERT_EQ(loggedLines(kLoadedLine), 1u);
  closeInfoPanel();
  loadingSite->setActive(true);
  sawmill->setActive(false);
  trailer.load->ReduceCount();
  ASSERT_EQ(trailer.load->count, 8);
  ASSERT_TRUE(trailer.load->ChangeInfo());
  EXPECT_EQ(trailer.load->count, 9);
  EXPECT_EQ(loggedLines(kLoadedLine), 1u);
  EXPECT_EQ(infoShown(), "");
  EXPECT_TRUE(loadingSite->activeSelf()) << "the next location is not opened again";
  EXPECT_FALSE(sawmill->activeSelf());
}

TEST_F(TrailerLoadTest, ALogTouchingATrailerVolumeWithoutALoadIsNeitherCountedNorRemoved) {
  engine::Object& flatbed = mover("Flatbed", engine::Vec3(0, 0.5f, 0), "Trailer", engine::Vec3(2.5f, 1, 9));
  volume("LoadVolume", engine::Vec3(0, 2, 0), engine::Vec3(2.5f, 2, 9), "Trailer", &flatbed);
  addClaw("Claw", engine::Vec3(0, 6, 0));
  LogProperties& dropped = addLog("Log", engine::Vec3(0, 6, 0));
  run(2.0f);
  ASSERT_TRUE(exists("Log"));
  EXPECT_TRUE(dropped.isenabled());
}

}  // namespace
}  // namespace game::scenetest

/*
 * Checks in which frame and step coroutine sequences and scheduled operations run, and what ends
 * them. startOwner() builds a probe that has lived through frame 1; a test then starts sequences
 * or schedules on it, runs frames and compares the logged lines. Lines go to the probes' journal
 * where their place among the callbacks matters, and to sequenceLog where only the sequences
 * count. Tables of cases cover the timing and ending rules, with the expected frames worked out
 * from a clock that moves 0.25 s a frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

#include <algorithm>
#include <stdexcept>

#include "core_fixture.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Wait = decltype(waitFrame());

// Notes in the journal when the frame of its sequence is freed.
struct FrameGuard {
  // Not owned. It must outlive the coroutine that holds the guard, since the destructor writes to
  // it.
  Journal* journal;
  ~FrameGuard() { journal->push_back("seq freed"); }
};

// The wait is taken by value so that it is kept in the coroutine frame: the temporary the caller
// passes is gone by the time the sequence resumes.
Sequence noteAroundWait(Journal* journal, Wait wait) {
  journal->push_back("seq start");
  co_await wait;
  journal->push_back("seq resumed");
}

// The loop has no exit of its own, so the guard's line shows that the sequence was ended from
// outside.
Sequence tickEveryFrame(Journal* journal) {
  FrameGuard guard{journal};
  for (;;) {
    co_await waitFrame();
    journal->push_back("tick");
  }
}

class SequenceTest : public SceneTest {
 protected:
  // A live scene with one probed object that has had its first frame.
  Probe& startOwner() {
    // The owner sits below a parent so that the cases that destroy or deactivate the parent have
    // one to act on.
    Object& parent = scene.createObject("Parent");
    Probe& owner = addProbe(scene.createObject("Owner", &parent), "A");
    scene.start();
    frame();
    take();
    return owner;
  }

  // Frames with a marker before each, so a test can tell where a line fell.
  void markedFrames(int count, std::int64_t fixedStepFrame = -1) {
    // frameCount still holds the last frame run, so the frame about to run is frameCount + 1. The
    // default of -1 matches no frame, which leaves them all without a fixed step.
    for (int i = 0; i < count; ++i) {
      journal.push_back("-- frame " + std::to_string(time.frameCount + 1));
      frame(time.frameCount + 1 == fixedStepFrame ? 1 : 0);
    }
  }
};

struct WaitCase {
  const char* name;
  std::function<Wait(const Time&)> wait;
  float timeScale;
  // The frame it resumes in (0: not within frames 2 to 6) and the line just
  // before the resumption: the step of the frame it resumed in.
  std::int64_t frame;
  // Not looked at when frame is 0, as there is no resumption to place.
  const char* after;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Failures then show the case name instead of a dump of bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitTest : public SequenceTest, public ::testing::WithParamInterface<WaitCase> {};

// The sequence starts after frame 1 (clock 0.25 s); frames 2 to 6 follow,
// 0.25 s each, frame 3 with one fixed step.
TEST_P(WaitTest, ResumesInTheExpectedFrameAndStep) {
  const WaitCase& c = GetParam();
  Probe& owner = startOwner();
  // Set only after startOwner(), so frame 1 ran at normal speed and the clock stands at 0.25 s in
  // every case, paused ones included.
  time.timeScale = c.timeScale;
  owner.startSequence(noteAroundWait(&journal, c.wait(time)));
  EXPECT_THAT(journal, ElementsAre("seq start")) << "runs at once up to its first wait";
  markedFrames(5, 3);

  const auto resumed = std::find(journal.begin(), journal.end(), "seq resumed");
  // A wait that does not end must also stay alive: the sequence still counts as running and has
  // not been dropped.
  if (c.frame == 0) {
    EXPECT_EQ(resumed, journal.end()) << ::testing::PrintToString(journal);
    EXPECT_EQ(scene.sequences().running(), 1u);
    return;
  }
  ASSERT_NE(resumed, journal.end()) << ::testing::PrintToString(journal);
  // Searches backwards from the resumption for the marker of the expected frame. Its base() is the
  // entry just after that marker, so the check below covers the lines between the two: another
  // marker there would mean the sequence resumed in a later frame.
  const auto marker =
      std::find(std::make_reverse_iterator(resumed), journal.rend(), "-- frame " + std::to_string(c.frame));
  EXPECT_NE(marker, journal.rend()) << ::testing::PrintToString(journal);
  EXPECT_TRUE(std::none_of(marker.base(), resumed, [](const std::string& s) { return s.starts_with("--"); }))
      << "resumed after frame " << c.frame << ": " << ::testing::PrintToString(journal);
  // There is an entry before the resumption, because "seq start" was logged before the frames ran.
  EXPECT_EQ(*(resumed - 1), c.after) << ::testing::PrintToString(journal);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "seq resumed"), 1);
  EXPECT_EQ(scene.sequences().running(), 0u);
}

// Frame n ends up at n * 0.25 s at normal speed. From 0.25 s, a wait of 0.5 s is due at 0.75 s,
// exactly frame 3, while 0.6 s is due at 0.85 s and so has to wait for frame 4 at 1.0 s. At half
// speed a frame adds 0.125 s, so 0.25 s takes two frames and ends in frame 3. Unscaled waits go on
// while the game is paused, and so does a wait of zero seconds, which needs a frame but no time.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTest,
    ::testing::Values(
        WaitCase{"Frame", [](const Time&) { return waitFrame(); }, 1, 2, "A frame"},
        WaitCase{"ZeroSecondsStillWaitsAFrame", [](const Time&) { return waitSeconds(0); }, 1, 2, "A frame"},
        WaitCase{"Seconds", [](const Time&) { return waitSeconds(0.5f); }, 1, 3, "A frame"},
        WaitCase{"SecondsBetweenFrames", [](const Time&) { return waitSeconds(0.6f); }, 1, 4, "A frame"},
        WaitCase{"UnscaledSeconds", [](const Time&) { return waitUnscaledSeconds(0.5f); }, 1, 3, "A frame"},
        WaitCase{"FixedStep", [](const Time&) { return waitFixedStep(); }, 1, 3, "A fixed"},
        WaitCase{"Until", [](const Time& t) { return waitUntil([&t] { return t.frameCount >= 4; }); }, 1, 4,
                 "A frame"},
        WaitCase{"SecondsAtHalfSpeed", [](const Time&) { return waitSeconds(0.25f); }, 0.5f, 3, "A frame"},
        WaitCase{"SecondsWhilePaused", [](const Time&) { return waitSeconds(0.25f); }, 0, 0, ""},
        WaitCase{"ZeroSecondsWhilePaused", [](const Time&) { return waitSeconds(0); }, 0, 2, "A frame"},
        WaitCase{"UnscaledSecondsWhilePaused", [](const Time&) { return waitUnscaledSeconds(0.25f); }, 0, 2,
                 "A frame"}),
    [](const auto& info) { return std::string(info.param.name); });

// Started from a callback of this frame, a wait for a frame (or for no time
// at all) still ends in the next frame, whatever step started it.
TEST_F(SequenceTest, WaitStartedInsideAFrameEndsInTheNextFrame) {
  scene.start();
  for (const char* step : {"first frame", "fixed", "frame", "late frame"}) {
    SCOPED_TRACE(step);
    Probe& owner = addProbe(scene.createObject(step), "B");
    // The step name serves as object name and as hook key, so the hook fires in just the step
    // under test. Logging to sequenceLog keeps the probe's own callback lines out of the
    // comparison.
    owner.hooks[step] = [this, step](Probe& p) {
      p.hooks.erase(step);  // once
      p.startSequence(noteAroundWait(&sequenceLog, waitFrame()));
      p.startSequence(noteAroundWait(&sequenceLog, waitSeconds(0)));
    };
    // One fixed step is requested in both frames, so that the "fixed" hook has a step to fire in
    // and a wait begun there has a later fixed step in which it could wrongly end.
    frame(1);
    EXPECT_THAT(sequenceLog, ElementsAre("seq start", "seq start"));
    sequenceLog.clear();
    frame(1);
    EXPECT_THAT(sequenceLog, ElementsAre("seq resumed", "seq resumed"));
    sequenceLog.clear();
    // Removes this probe before the next round; the destroy is deferred, so it takes a frame to be
    // carried out.
    owner.object().destroy();
    frame();
  }
}

// How a running sequence's owner is dealt with between frames, and what the
// sequence log shows right then, after the next frame and after one more.
struct EndCase {
  const char* name;
  // Runs between two frames, after the sequence has ticked once.
  std::function<void(Probe& owner)> act;
  Journal atOnce;
  Journal nextFrame;
  Journal frameAfter;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndTest : public SequenceTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, SequenceEndsWithItsOwnerOnly) {
  const EndCase& c = GetParam();
  Probe& owner = startOwner();
  // One tick is required before the owner is touched, so that an empty log later on means the
  // sequence has ended and not that it never ran.
  owner.startSequence(tickEveryFrame(&sequenceLog));
  frame();
  ASSERT_THAT(sequenceLog, ElementsAre("tick"));
  sequenceLog.clear();

  c.act(owner);
  EXPECT_EQ(sequenceLog, c.atOnce);
  sequenceLog.clear();
  frame();
  EXPECT_EQ(sequenceLog, c.nextFrame);
  sequenceLog.clear();
  frame();
  EXPECT_EQ(sequenceLog, c.frameAfter);
}

// Deactivating the object or its parent frees the sequence on the spot, before another frame runs.
// Disabling only the component does not end it, so it ticks in both of the following frames.
INSTANTIATE_TEST_SUITE_P(
    Owners, EndTest,
    ::testing::Values(
        // Destroys are deferred: the sequence still ticks in that frame.
        EndCase{"ObjectDestroyed", [](Probe& o) { o.object().destroy(); }, {}, {"tick", "seq freed"}, {}},
        EndCase{"ParentDestroyed",
                [](Probe& o) { o.object().parent()->destroy(); },
                {},
                {"tick", "seq freed"},
                {}},
        EndCase{"ComponentDestroyed", [](Probe& o) { o.destroy(); }, {}, {"tick", "seq freed"}, {}},
        EndCase{"ObjectDeactivated", [](Probe& o) { o.object().setActive(false); }, {"seq freed"}, {}, {}},
        EndCase{"ParentDeactivated",
                [](Probe& o) { o.object().parent()->setActive(false); },
                {"seq freed"},
                {},
                {}},
        EndCase{"DeactivatedAndReactivated",
                [](Probe& o) {
                  // Switching off is what ends the sequence; switching on again in the same breath
                  // does not bring it back, so the next frames log nothing.
                  o.object().setActive(false);
                  o.object().setActive(true);
                },
                {"seq freed"},
                {},
                {}},
        EndCase{"ComponentDisabled", [](Probe& o) { o.setEnabled(false); }, {}, {"tick"}, {"tick"}},
        EndCase{"StoppedByTheComponent", [](Probe& o) { o.stopSequences(); }, {"seq freed"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sequence pulls the ground from under itself while it is running. Its frame cannot be freed
// in the middle of its own code, so the guard's line comes after "after switch-off", once the next
// wait is reached. With beforeFirstWait set, all of this happens inside the startSequence() call.
Sequence switchOffOwnObject(Probe* owner, Journal* journal, bool beforeFirstWait) {
  FrameGuard guard{journal};
  if (!beforeFirstWait) co_await waitFrame();
  owner->object().setActive(false);
  journal->push_back("after switch-off");  // the code up to the next wait still runs
  co_await waitFrame();
  journal->push_back("never");
}

class SelfDeactivationTest : public SequenceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SelfDeactivationTest, SequenceThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  const bool beforeFirstWait = GetParam();
  Probe& owner = startOwner();
  // Sequence and probe share the journal here, since the order of "A disabled" and the sequence's
  // lines is what counts.
  owner.startSequence(switchOffOwnObject(&owner, &journal, beforeFirstWait));
  Journal expected{"A disabled", "after switch-off", "seq freed"};
  if (!beforeFirstWait) {
    frame();
    expected.insert(expected.begin(), "A frame");  // no late frame: the object is off by then
  }
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(scene.sequences().running(), 0u);
  take();
  // Reactivation must not revive the sequence: "never" would show up in these two frames if it
  // did. The probe itself carries on, without a second "A first frame".
  owner.object().setActive(true);
  frame();
  frame();
  EXPECT_THAT(take(), ElementsAre("A enabled", "A frame", "A late frame", "A frame", "A late frame"));
}

INSTANTIATE_TEST_SUITE_P(Sequences, SelfDeactivationTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BeforeFirstWait" : "AfterAWait"; });

// The exception unwinds the coroutine body, which destroys the guard and logs "seq freed".
Sequence throwAfterAFrame(Journal* journal) {
  FrameGuard guard{journal};
  co_await waitFrame();
  throw std::runtime_error("boom");
}

TEST_F(SequenceTest, ExceptionEndsTheSequenceAndIsLogged) {
  Probe& owner = startOwner();
  owner.startSequence(throwAfterAFrame(&sequenceLog));
  // Started second and so resumed second: its tick after "seq freed" shows that the exception did
  // not cut short the round of resumptions.
  owner.startSequence(tickEveryFrame(&sequenceLog));
  frame();
  EXPECT_THAT(sequenceLog, ElementsAre("seq freed", "tick")) << "the other sequence goes on";
  EXPECT_EQ(log.countContaining("timed sequence stopped by an exception: boom"), 1u);
  EXPECT_EQ(scene.sequences().running(), 1u);
  take();
  frame();
  EXPECT_THAT(take(), ElementsAre("A frame", "A late frame")) << "the owner is not affected";
}

// Starting a sequence from within another runs the new one at once up to its first wait, nested in
// the call, so "seq start" falls between "outer" and "outer again".
Sequence startAnother(Probe* owner, Journal* journal) {
  co_await waitFrame();
  journal->push_back("outer");
  owner->startSequence(noteAroundWait(journal, waitFrame()));
  journal->push_back("outer again");
  co_await waitFrame();
  journal->push_back("outer done");
}

TEST_F(SequenceTest, SequenceStartedWhileResumingRunsToItsWaitAndResumesNextFrame) {
  Probe& owner = startOwner();
  owner.startSequence(startAnother(&owner, &sequenceLog));
  frame();
  EXPECT_THAT(sequenceLog, ElementsAre("outer", "seq start", "outer again"));
  sequenceLog.clear();
  // The new sequence was not resumed in the round that started it. Both waits end in this frame,
  // in the order in which the sequences were started.
  frame();
  EXPECT_THAT(sequenceLog, ElementsAre("outer done", "seq resumed"));
  EXPECT_EQ(scene.sequences().running(), 0u);
}

// Schedules ------------------------------------------------------------------

struct ScheduleCase {
  const char* name;
  bool repeating;
  float delay;
  // Passed on only for a repeating case; the others leave it at 0.
  float interval;
  float timeScale;
  std::vector<std::int64_t> frames;  // frames 2 to 8 in which the operation ran
};
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

class ScheduleTest : public SequenceTest, public ::testing::WithParamInterface<ScheduleCase> {};

// Scheduled after frame 1 (clock 0.25 s), then frames 2 to 8 run.
TEST_P(ScheduleTest, OperationRunsInTheFramesItFallsDue) {
  const ScheduleCase& c = GetParam();
  Probe& owner = startOwner();
  std::vector<std::int64_t> frames;
  // The operation is scheduled as "Ping", but the probe's hook is keyed by the lower-case "ping".
  owner.hooks["ping"] = [&](Probe&) { frames.push_back(time.frameCount); };
  time.timeScale = c.timeScale;
  if (c.repeating)
    owner.scheduleRepeating("Ping", c.delay, c.interval);
  else
    owner.scheduleOnce("Ping", c.delay);
  EXPECT_TRUE(owner.isScheduled("Ping"));
  for (int i = 0; i < 7; ++i) frame();
  EXPECT_EQ(frames, c.frames);
  // A repeating schedule stays until cancelled, and a single one until it has run. "Once" ran in
  // frame 3 and is gone, while "OnceWhilePaused" never fell due and is still there.
  EXPECT_EQ(owner.isScheduled("Ping"), c.repeating || c.frames.empty());
}

// "Repeating" is first due at 0.25 + 0.25 = 0.5 s, frame 2, then every 0.5 s, which is every
// second frame. At half speed the delay takes two frames and the interval four, giving frames 3
// and 7. An interval of 0 means one run a frame, not an endless run within one.
INSTANTIATE_TEST_SUITE_P(
    Schedules, ScheduleTest,
    ::testing::Values(ScheduleCase{"Once", false, 0.5f, 0, 1, {3}},
                      ScheduleCase{"OnceWithoutDelay", false, 0, 0, 1, {2}},
                      ScheduleCase{"Repeating", true, 0.25f, 0.5f, 1, {2, 4, 6, 8}},
                      ScheduleCase{"RepeatingEveryFrame", true, 0, 0, 1, {2, 3, 4, 5, 6, 7, 8}},
                      ScheduleCase{"RepeatingAtHalfSpeed", true, 0.25f, 0.5f, 0.5f, {3, 7}},
                      ScheduleCase{"OnceWhilePaused", false, 0.5f, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, ScheduledOperationRunsAfterFrameAndBeforeLateFrame) {
  Probe& owner = startOwner();
  owner.scheduleOnce("Ping", 0);
  frame();
  EXPECT_THAT(take(), ElementsAre("A frame", "A ping", "A late frame"));
}

TEST_F(SequenceTest, CancelledScheduleStops) {
  Probe& owner = startOwner();
  // With no delay and no interval the operation would run in each frame, so a single frame after
  // the cancel is enough to tell.
  owner.scheduleRepeating("Ping", 0, 0);
  frame();
  owner.cancelSchedule("Ping");
  EXPECT_FALSE(owner.isScheduled("Ping"));
  take();
  frame();
  EXPECT_THAT(take(), ElementsAre("A frame", "A late frame"));
}

TEST_F(SequenceTest, DestroyedOwnerLosesItsSchedules) {
  Probe& owner = startOwner();
  // B is scheduled before A, so its ping comes first although A's frame callback precedes B's. A's
  // last ping still happens because the destroy waits until after the late frame; from then on
  // only B is called.
  addProbe(scene.createObject("Other"), "B").scheduleRepeating("Ping", 0, 0);
  owner.scheduleRepeating("Ping", 0, 0);
  owner.object().destroy();
  frame();
  EXPECT_THAT(take(), ElementsAre("B created", "B enabled", "B first frame", "A frame", "B frame", "B ping",
                                  "A ping", "A late frame", "B late frame", "A disabled", "A destroyed"));
  frame();
  EXPECT_THAT(take(), ElementsAre("B frame", "B ping", "B late frame"));
}

TEST_F(SequenceTest, InactiveOwnerKeepsItsScheduleButIsNotCalled) {
  Probe& owner = startOwner();
  owner.scheduleRepeating("Ping", 0, 0);
  owner.object().setActive(false);
  take();
  // The operation falls due here but is skipped, not saved up: after reactivation the frame shows
  // a single ping. A sequence, by contrast, ends when its object is deactivated.
  frame();
  EXPECT_THAT(take(), IsEmpty());
  EXPECT_TRUE(owner.isScheduled("Ping"));
  owner.object().setActive(true);
  frame();
  EXPECT_THAT(take(), ElementsAre("A enabled", "A frame", "A ping", "A late frame"));
}

TEST_F(SequenceTest, OnlyOperationsWithoutArgumentCanBeScheduled) {
  Probe& owner = startOwner();
  Dial& dial = owner.object().addComponent<Dial>();
  owner.scheduleOnce("Explode", 0);
  dial.scheduleOnce("Add", 0);
  EXPECT_FALSE(owner.isScheduled("Explode"));
  EXPECT_FALSE(dial.isScheduled("Add"));
  EXPECT_EQ(log.countContaining("cannot schedule Probe.Explode"), 1u);
  EXPECT_EQ(log.countContaining("cannot schedule Dial.Add"), 1u);
  // With a delay of 0, an operation accepted by mistake would run in this frame and could change
  // the count.
  frame();
  EXPECT_EQ(dial.count, 0);
}

}  // namespace
}  // namespace coretest

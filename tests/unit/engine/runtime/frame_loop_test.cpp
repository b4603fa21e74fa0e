/*
 * Pins the order and timing of a frame by comparing what probes and a recording system write to
 * the fixture's journal. Tests start the app, step frames by hand and change the scene through
 * queued actions or the probe hook. Where only the waits matter, resumed sequences write to
 * sequenceLog instead, apart from the callbacks. Frames have to be counted from the start: a
 * headless frame lasts 1/60 s and a fixed step 0.02 s, so whether a frame contains a fixed step
 * depends on how many ran before it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app_fixture.h"

namespace runtimetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FrameLoopTest : public AppTest {};

TEST_F(FrameLoopTest, EveryStepOfTheFrameInOrder) {
  RecordingSystem systems(journal);
  // The system writes to the same journal as the probes, so physics, after-late-frame work and
  // rendering can be checked in sequence with the component callbacks.
  makeApp().addFrameSystem(systems);
  // In its first frame the crane starts a sequence of each resuming kind and a schedule.
  Probe::hook = [&](Probe& p, const std::string& event) {
    // The first-frame event comes once per probe, so the waits below start once, in frame 1; none
    // of them finishes before frame 2.
    if (p.label != "crane" || event != "first frame") return;
    p.startSequence(noteAfter(&journal, "crane sequence after fixed step", waitFixedStep()));
    p.startSequence(noteAfter(&journal, "crane sequence after frame", waitFrame()));
    // 0.01 s is shorter than one 1/60 s frame, so the ping is due in frame 2.
    p.scheduleOnce("Ping", 0.01f);
  };
  app->start();
  EXPECT_THAT(journal, IsEmpty()) << "scene 0 loads in the first frame";

  // Frame 1 (1/60 s) is shorter than a fixed step (0.02 s): no fixed step yet.
  app->runFrame();
  EXPECT_THAT(take(), ElementsAre("crane created", "crane enabled", "hook created", "hook enabled",
                                  "crane first frame", "hook first frame", "crane frame", "hook frame",
                                  "crane late frame", "hook late frame", "after late frame", "render"));

  // Both requests are deferred. The hook still gets its frame and late frame, and is disabled and
  // destroyed only after rendering. Quitting comes after that, so the crane alone reports it.
  app->queueAction([&] {
    journal.push_back("action");
    app->activeScene()->findByPath("/Crane/Hook")->destroy();
    app->requestQuit();
  });
  // Two frames make 0.0333 s, which holds one fixed step of 0.02 s and carries 0.0133 s over.
  app->runFrame();
  EXPECT_THAT(take(), ElementsAre("crane fixed", "hook fixed", "physics", "crane sequence after fixed step",
                                  "action", "crane frame", "hook frame", "crane sequence after frame",
                                  "crane ping", "crane late frame", "hook late frame", "after late frame",
                                  "render", "hook disabled", "hook destroyed", "crane quit"));
  EXPECT_FLOAT_EQ(systems.lastStep, 0.02f);
  EXPECT_FALSE(app->running());
  app->runFrame();
  EXPECT_THAT(take(), IsEmpty()) << "nothing runs after quitting";
}

TEST_F(FrameLoopTest, ObjectActivatedMidFrameGetsItsFirstFrameBeforeItsFirstFixedStep) {
  startApp();
  // Actions run after the frame's fixed steps, so the spare wakes too late for the one in frame 2
  // and its first-frame call waits for frame 3.
  app->queueAction([&] { app->activeScene()->findByPath("/Spare")->setActive(true); });
  app->runFrame();
  EXPECT_THAT(takeOf("spare"), ElementsAre("spare created", "spare enabled"))
      << "no per-frame calls before its first frame";
  app->runFrame();  // frame 3 has a fixed step
  EXPECT_THAT(takeOf("spare"),
              ElementsAre("spare first frame", "spare fixed", "spare frame", "spare late frame"));
}

TEST_F(FrameLoopTest, ActionsRunInTheNextFramesInputStepInOrder) {
  startApp();
  // An action queued while actions are running waits for the next frame, so one that requeues
  // itself cannot hold up the current frame.
  app->queueAction([&] {
    journal.push_back("first action");
    app->queueAction([&] { journal.push_back("queued by an action"); });
  });
  app->queueAction([&] { journal.push_back("second action"); });
  EXPECT_THAT(journal, IsEmpty());
  app->runFrame();
  EXPECT_THAT(take(), ElementsAre("crane fixed", "hook fixed", "first action", "second action", "crane frame",
                                  "hook frame", "crane late frame", "hook late frame"));
  app->runFrame();
  EXPECT_THAT(take(), ElementsAre("crane fixed", "hook fixed", "queued by an action", "crane frame",
                                  "hook frame", "crane late frame", "hook late frame"));
}

TEST_F(FrameLoopTest, HeadlessFramesAdvanceExactlyOneSixtiethOfASecond) {
  makeApp().start();
  std::vector<int> fixedPerFrame;
  float fixedFrameTime = 0;
  float frameFrameTime = 0;
  Probe::hook = [&](Probe& p, const std::string& event) {
    if (p.label != "crane") return;
    if (event == "fixed") {
      // back() needs the entry that the loop below pushes before it runs the frame.
      ++fixedPerFrame.back();
      fixedFrameTime = p.time().frameTime;
    }
    if (event == "frame") frameFrameTime = p.time().frameTime;
  };
  for (int i = 0; i < 60; ++i) {
    fixedPerFrame.push_back(0);
    app->runFrame();
  }
  const Time& t = app->time();
  EXPECT_EQ(t.frameCount, 60);
  EXPECT_NEAR(t.time, 1.0, 1e-5);
  EXPECT_NEAR(t.unscaledTime, 1.0, 1e-5);
  // 1 s / 0.02 s gives 50 steps, the last of them landing exactly on the end of frame 60.
  EXPECT_EQ(t.fixedStepCount, 50);
  EXPECT_FLOAT_EQ(t.unscaledFrameTime, 1.0f / 60);
  EXPECT_FLOAT_EQ(frameFrameTime, 1.0f / 60);
  EXPECT_FLOAT_EQ(fixedFrameTime, 0.02f) << "fixed-step code reads the fixed step as its frame time";
  // Five fixed steps every six frames, the first frame without one.
  EXPECT_EQ(std::vector<int>(fixedPerFrame.begin(), fixedPerFrame.begin() + 12),
            (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
}

TEST_F(FrameLoopTest, TimeScaleSlowsAndPausesScaledTimeAndFixedSteps) {
  startApp();
  app->setTimeScale(0.5f);
  // At half scale a frame adds 1/120 s, so 60 frames add 0.5 s to the 1/60 s from startApp. That
  // makes 0.5167 s of scaled time, or 25 whole fixed steps.
  for (int i = 0; i < 60; ++i) app->runFrame();
  EXPECT_NEAR(app->time().time, 1 / 60.0 + 0.5, 1e-5);
  EXPECT_NEAR(app->time().unscaledTime, 61 / 60.0, 1e-5);
  EXPECT_EQ(app->time().fixedStepCount, 25);

  app->setTimeScale(-2);  // clamped to a pause
  EXPECT_EQ(app->time().timeScale, 0);
  // Emptied here so that the counts below cover the 30 paused frames alone.
  take();
  for (int i = 0; i < 30; ++i) app->runFrame();
  EXPECT_NEAR(app->time().time, 1 / 60.0 + 0.5, 1e-5);
  EXPECT_EQ(app->time().fixedStepCount, 25);
  EXPECT_EQ(app->time().frameTime, 0);
  EXPECT_FLOAT_EQ(app->time().unscaledFrameTime, 1.0f / 60);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "crane frame"), 30) << "frames go on while paused";
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "crane fixed"), 0);
}

TEST_F(FrameLoopTest, PauseHoldsScaledWaitsButNotUnscaledOnes) {
  startApp();
  // The action runs once frame 2's fixed step is over, so the fixed-step wait needs a later step,
  // and with the scale at 0 none comes until time resumes.
  app->queueAction([&] {
    Probe& crane = probeAt("/Crane");
    crane.startSequence(noteAfter(&sequenceLog, "scaled", waitSeconds(0.1f)));
    crane.startSequence(noteAfter(&sequenceLog, "unscaled", waitUnscaledSeconds(0.1f)));
    crane.startSequence(noteAfter(&sequenceLog, "fixed step", waitFixedStep()));
    crane.scheduleOnce("Ping", 0.1f);
    app->setTimeScale(0);
  });
  for (int i = 0; i < 12; ++i) app->runFrame();  // 0.2 s of real time
  EXPECT_THAT(sequenceLog, ElementsAre("unscaled"));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "crane ping"), 0);

  app->setTimeScale(1);
  // The first resumed frame brings the fixed step, but five frames fall short of the 0.1 s that
  // the scaled wait and the ping need. The sixth reaches it, as 6/60 s is 0.1 s.
  for (int i = 0; i < 5; ++i) app->runFrame();  // 0.083 s of game time
  EXPECT_THAT(sequenceLog, ElementsAre("unscaled", "fixed step"));
  app->runFrame();
  EXPECT_THAT(sequenceLog, ElementsAre("unscaled", "fixed step", "scaled"));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "crane ping"), 1);
}

// A disabled component's sequences go on (see the core tests), but they end
// with its object's deactivation all the same.
TEST_F(FrameLoopTest, DeactivationEndsTheSequencesOfADisabledComponent) {
  startApp();
  // The hook's sequence starts before its component is disabled, while the crane stays enabled, so
  // one deactivation of /Crane has to end the sequences of both a disabled and an enabled
  // component.
  app->queueAction([&] {
    Probe& hook = probeAt("/Crane/Hook");
    hook.startSequence(noteAfter(&sequenceLog, "hook waited", waitSeconds(0.05f)));
    hook.setEnabled(false);
    probeAt("/Crane").startSequence(noteAfter(&sequenceLog, "crane waited", waitSeconds(0.05f)));
  });
  app->runFrame();
  // Deactivating the parent reaches the child too. Only about one frame has passed since the 0.05
  // s waits began, so neither can have finished by itself.
  app->queueAction([&] { app->activeScene()->findByPath("/Crane")->setActive(false); });
  app->runFrame();
  EXPECT_EQ(app->activeScene()->sequences().running(), 0u);
  app->activeScene()->findByPath("/Crane")->setActive(true);
  // Ten frames are 0.167 s, well past the 0.05 s waits, so a sequence that had survived or come
  // back with reactivation would have written its line.
  for (int i = 0; i < 10; ++i) app->runFrame();
  EXPECT_THAT(sequenceLog, IsEmpty());
}

}  // namespace
}  // namespace runtimetest

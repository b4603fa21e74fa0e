/*
 * Checks which callbacks a component hears, and in what order, when objects and components are
 * switched, moved or destroyed. Probes write their label and the callback into a journal, and
 * take() hands over the lines since the last call, so a bare take() drops what a test does not
 * look at. A frame runs first-frame calls, then the fixed steps given to frame(), then frame and
 * late-frame calls, and at its end carries out the destructions asked for. Switching and
 * reparenting in a live scene are heard at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

#include "core_fixture.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public SceneTest {};

// What the probe on "Child" hears when the scene starts and in its first
// frame, for each combination of flags.
struct StartCase {
  const char* name;
  bool parentActive;
  bool childActive;
  bool componentEnabled;
  Journal atStart;
  Journal firstFrame;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartTest : public SceneTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, CallbacksFollowTheActiveAndEnabledFlags) {
  const StartCase& c = GetParam();
  Object& parent = scene.createObject("Parent");
  Object& child = scene.createObject("Child", &parent);
  Probe& probe = addProbe(child, "child");
  // The flags are set before the scene is live, so start() sees only their final state and the
  // order of these three lines does not matter.
  parent.setActive(c.parentActive);
  child.setActive(c.childActive);
  probe.setEnabled(c.componentEnabled);
  EXPECT_THAT(journal, IsEmpty()) << "no callback before the scene is live";

  scene.start();
  EXPECT_EQ(take(), c.atStart);
  // Being active in the scene depends on the object and its parent. The enabled flag of the
  // component plays no part in it.
  EXPECT_EQ(child.activeInScene(), c.parentActive && c.childActive);
  frame();
  EXPECT_EQ(take(), c.firstFrame);
}

// The rows separate two conditions: "created" needs an object active in the scene, even when the
// component is disabled, while "enabled" and the per-frame calls need both. With an inactive
// object or parent even "created" is held back.
INSTANTIATE_TEST_SUITE_P(
    Flags, StartTest,
    ::testing::Values(StartCase{"AllOn",
                                true,
                                true,
                                true,
                                {"child created", "child enabled"},
                                {"child first frame", "child frame", "child late frame"}},
                      StartCase{"ComponentDisabled", true, true, false, {"child created"}, {}},
                      StartCase{"ObjectInactive", true, false, true, {}, {}},
                      StartCase{"ParentInactive", false, true, true, {}, {}},
                      StartCase{"ParentInactiveComponentDisabled", false, true, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, CreatedOnceEnabledOnEveryActivation) {
  Object& object = probed("A");
  Probe& probe = *object.find<Probe>();
  scene.start();
  frame();
  take();

  // Switching the object and switching the component give the same pair of callbacks, since what
  // counts is whether both flags together have changed. Neither repeats "created" or "first
  // frame".
  object.setActive(false);
  EXPECT_THAT(take(), ElementsAre("A disabled"));
  frame();
  EXPECT_THAT(take(), IsEmpty()) << "no per-frame calls while inactive";
  object.setActive(true);
  EXPECT_THAT(take(), ElementsAre("A enabled"));
  frame();
  EXPECT_THAT(take(), ElementsAre("A frame", "A late frame")) << "the first frame comes once only";

  probe.setEnabled(false);
  EXPECT_THAT(take(), ElementsAre("A disabled"));
  frame();
  EXPECT_THAT(take(), IsEmpty());
  probe.setEnabled(true);
  EXPECT_THAT(take(), ElementsAre("A enabled"));

  // Flags already in place change nothing.
  probe.setEnabled(true);
  object.setActive(true);
  EXPECT_THAT(take(), IsEmpty());
}

TEST_F(LifecycleTest, DisabledComponentOnDeactivatedObjectHearsNothing) {
  Object& object = probed("A");
  Probe& probe = *object.find<Probe>();
  probe.setEnabled(false);
  scene.start();
  EXPECT_THAT(take(), ElementsAre("A created"));
  // The component is disabled on both sides of this switch, so its combined state never changes
  // and nothing is heard.
  object.setActive(false);
  object.setActive(true);
  EXPECT_THAT(take(), IsEmpty());
  probe.setEnabled(true);
  EXPECT_THAT(take(), ElementsAre("A enabled"));
  frame();
  // The first frame was not used up while the component was disabled. It comes in the first frame
  // after enabling.
  EXPECT_THAT(take(), ElementsAre("A first frame", "A frame", "A late frame"));
}

TEST_F(LifecycleTest, CreatedComesTheFirstTimeTheObjectIsActive) {
  Object& object = probed("A");
  object.setActive(false);
  scene.start();
  frame();
  EXPECT_THAT(take(), IsEmpty());
  // Creation that start() held back happens inside setActive(), before the enabled callback.
  object.setActive(true);
  EXPECT_THAT(take(), ElementsAre("A created", "A enabled"));
}

TEST_F(LifecycleTest, InactiveParentKeepsChildrenInactiveInTheScene) {
  Object& parent = probed("P");
  Object& child = probed("C", &parent);
  Object& grandchild = probed("G", &child);
  scene.start();
  take();

  parent.setActive(false);
  // The change runs down the tree, parent before children. The child keeps its own flag and only
  // its state in the scene changes.
  EXPECT_THAT(take(), ElementsAre("P disabled", "C disabled", "G disabled"));
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInScene());
  EXPECT_FALSE(grandchild.activeInScene());

  // A child switched off and on under an inactive parent stays inactive.
  child.setActive(false);
  child.setActive(true);
  EXPECT_THAT(take(), IsEmpty());
  frame();
  EXPECT_THAT(take(), IsEmpty());

  // A child that is itself off stays off when the parent comes back.
  child.setActive(false);
  // The child is off by its own flag, so the walk stops there and the grandchild stays inactive
  // though its own flag is on. Switching the child on then reaches both.
  parent.setActive(true);
  EXPECT_THAT(take(), ElementsAre("P enabled"));
  EXPECT_FALSE(grandchild.activeInScene());
  child.setActive(true);
  EXPECT_THAT(take(), ElementsAre("C enabled", "G enabled"));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDeactivates) {
  Object& off = probed("Off");
  off.setActive(false);
  Object& mover = probed("M");
  probed("K", &mover);
  scene.start();
  take();

  // A new parent changes the state in the scene without touching the own flag of the object. The
  // whole subtree hears it, and a null parent makes the object a root again, active by its own
  // flag.
  mover.setParent(&off);
  EXPECT_THAT(take(), ElementsAre("M disabled", "K disabled"));
  EXPECT_FALSE(mover.activeInScene());
  mover.setParent(nullptr);
  EXPECT_THAT(take(), ElementsAre("M enabled", "K enabled"));
  EXPECT_TRUE(mover.activeInScene());
}

TEST_F(LifecycleTest, FirstFrameComesBeforeAnyFixedStepOrFrameCall) {
  Object& a = probed("A");
  Probe& probe = *a.find<Probe>();
  scene.start();
  frame();
  take();

  // A component added during a fixed step is skipped by the rest of that
  // frame, however many fixed steps it still has.
  bool added = false;
  probe.hooks["fixed"] = [&](Probe&) {
    // The frame has two fixed steps and the hook runs in both, so without this check a second "B"
    // would be added.
    if (added) return;
    added = true;
    addProbe(scene.createObject("B"), "B");
  };
  frame(2);
  // B is created and enabled at once, inside the fixed call of A, but gets no fixed, frame or late
  // frame call until it has had a first frame. That comes at the start of the next frame, ahead of
  // the fixed step of A.
  EXPECT_THAT(take(), ElementsAre("A fixed", "B created", "B enabled", "A fixed", "A frame", "A late frame"));
  frame(1);
  EXPECT_THAT(take(), ElementsAre("B first frame", "A fixed", "B fixed", "A frame", "B frame", "A late frame",
                                  "B late frame"));
}

TEST_F(LifecycleTest, ComponentEnabledInAFirstFrameGetsItsFirstFrameInTheSameStep) {
  Object& a = probed("A");
  Probe& late = addProbe(scene.createObject("B"), "B");
  late.setEnabled(false);
  // The hook enables B while first-frame calls are being made. B must still be picked up in that
  // round, or it would miss the fixed step and frame calls that follow.
  a.find<Probe>()->hooks["first frame"] = [&](Probe&) { late.setEnabled(true); };
  scene.start();
  take();
  frame(1);
  EXPECT_THAT(take(), ElementsAre("A first frame", "B enabled", "B first frame", "A fixed", "B fixed",
                                  "A frame", "B frame", "A late frame", "B late frame"));
}

TEST_F(LifecycleTest, DisabledBeforeItsFirstFrameStartsWhenEnabledAgain) {
  Object& a = probed("A");
  Probe& probe = *a.find<Probe>();
  scene.start();
  // Disabled after the start but before any frame ran, so the first frame is still owed and the
  // empty frame below must not use it up.
  probe.setEnabled(false);
  frame();
  take();
  probe.setEnabled(true);
  frame();
  EXPECT_THAT(take(), ElementsAre("A enabled", "A first frame", "A frame", "A late frame"));
}

TEST_F(LifecycleTest, ObjectDeactivatedDuringTheFrameMissesTheRestOfIt) {
  Object& a = probed("A");
  Object& b = probed("B");
  scene.start();
  frame();
  take();
  // A comes before B in scene order, so B is switched off before its turn and loses both its frame
  // and its late frame call.
  a.find<Probe>()->hooks["frame"] = [&](Probe&) { b.setActive(false); };
  frame();
  EXPECT_THAT(take(), ElementsAre("A frame", "B disabled", "A late frame"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameWithChildren) {
  Object& parent = probed("P");
  Object& child = probed("C", &parent);
  probed("G", &child);
  Object& other = probed("Other");
  scene.start();
  frame();
  take();

  // The hook asks for destruction in the middle of a frame. The object and its children stay
  // reachable and still hear the rest of the frame, so references held by other code remain valid
  // until the frame ends.
  parent.find<Probe>()->hooks["frame"] = [&](Probe& p) {
    p.object().destroy();
    p.object().destroy();  // twice is once
    EXPECT_EQ(scene.findByPath("/P/C/G"), child.child("G")) << "still there until the end of the frame";
    EXPECT_TRUE(parent.destroyPending());
  };
  frame();
  // At the end the whole subtree is disabled first and only then destroyed, parent before children
  // in both rounds. After this point parent and child refer to objects that are gone, so the
  // checks use only paths, counts and the other object.
  EXPECT_THAT(take(), ElementsAre("P frame", "C frame", "G frame", "Other frame", "P late frame",
                                  "C late frame", "G late frame", "Other late frame", "P disabled",
                                  "C disabled", "G disabled", "P destroyed", "C destroyed", "G destroyed"));
  EXPECT_EQ(scene.findByPath("/P"), nullptr);
  EXPECT_EQ(scene.objectCount(), 1u);
  ASSERT_EQ(scene.roots().size(), 1u);
  EXPECT_EQ(scene.roots()[0], &other);
  frame();
  EXPECT_THAT(take(), ElementsAre("Other frame", "Other late frame"));
}

TEST_F(LifecycleTest, DestroyingAnInactiveObjectSkipsDisabled) {
  Object& a = probed("A");
  Object& never = probed("Never");
  never.setActive(false);
  scene.start();
  a.setActive(false);
  take();
  // A is already disabled and hears only "destroyed". The other object was inactive at the start
  // and never heard "created", so it hears nothing, yet both are removed from the scene.
  a.destroy();
  never.destroy();
  frame();
  EXPECT_THAT(take(), ElementsAre("A destroyed"))
      << "a component that was never created is not destroyed either";
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyInsideADestroyedCallbackHappensInTheSameFrame) {
  Object& a = probed("A");
  Object& b = probed("B");
  scene.start();
  frame();
  // The hook runs while the destructions of this frame are being carried out. The new request is
  // handled after A is finished, in the same pass, and does not wait for another frame.
  a.find<Probe>()->hooks["destroyed"] = [&](Probe&) { b.destroy(); };
  take();
  a.destroy();
  frame();
  EXPECT_THAT(take(), ElementsAre("A frame", "B frame", "A late frame", "B late frame", "A disabled",
                                  "A destroyed", "B disabled", "B destroyed"));
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
  Object& a = probed("A");
  Probe& second = addProbe(a, "A2");
  scene.start();
  frame();
  take();
  // Destroying a component is put off to the end of the frame like that of an object, so A2 is
  // silent here and still takes part in the next frame.
  second.destroy();
  EXPECT_THAT(take(), IsEmpty());
  frame();
  EXPECT_THAT(take(), ElementsAre("A frame", "A2 frame", "A late frame", "A2 late frame", "A2 disabled",
                                  "A2 destroyed"));
  EXPECT_EQ(scene.findByPath("/A"), &a);
  ASSERT_EQ(a.components().size(), 1u);
  EXPECT_EQ(static_cast<Probe&>(*a.components()[0]).label, "A");
}

// A component destroyed in the same frame as its object must still hear its
// disabled and destroyed callbacks exactly once.
TEST_F(LifecycleTest, ComponentAndItsObjectDestroyedInOneFrameHearEachCallbackOnce) {
  Object& a = probed("A");
  Probe& probe = *a.find<Probe>();
  scene.start();
  frame();
  take();
  // Both requests are pending in the same frame and both cover this component. The journal must
  // still show a single "disabled" and a single "destroyed".
  probe.destroy();
  a.destroy();
  frame();
  EXPECT_THAT(take(), ElementsAre("A frame", "A late frame", "A disabled", "A destroyed"));
  EXPECT_EQ(scene.objectCount(), 0u);
}

}  // namespace
}  // namespace coretest

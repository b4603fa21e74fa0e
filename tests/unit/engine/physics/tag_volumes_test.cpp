/*
 * Moves tagged trucks in and out of a trigger volume and checks the two components that react to
 * it: one fires scene events on enter and leave, the other shows a prompt while a truck is inside.
 * The physics step reports the triggers, the components count what carries their tag, and the
 * events call a recorder whose list the tests read and empty with take(). What must hold
 * throughout is one enter and one leave per truck, however many colliders it has and however it
 * disappears. The last test wires the same parts together from a scene document.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene_loader.h"
#include "engine/physics/show_while_inside.h"
#include "engine/physics/tag_volume_events.h"
#include "physics_fixture.h"

namespace physicstest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Calls = std::vector<std::string>;

// The target of the volume's events: keeps the argument of every call, and
// deactivates a chosen object after each when told to.
class Recorder : public Component {
 public:
  // The call is recorded before the object is hidden, because hiding it can fire the leave event
  // and come back into this method before setActive returns. The list then reads "enter", "leave"
  // in the right order.
  void note(std::string what) {
    calls.push_back(std::move(what));
    if (hideOnCall) hideOnCall->setActive(false);
  }
  Calls calls;
  // Not owned. Null means that nothing is hidden.
  Object* hideOnCall = nullptr;
};

// A 4 m trigger cube at the origin with both wiring components listening for
// "Truck", its events noted by a recorder and `shown` its prompt. Trucks are
// kinematic bodies moved by code; a compound one has its colliders on two
// children, 1.5 m apart along z.
class TagVolumesTest : public PhysicsTest {
 protected:
  // The members declared below are already built when this body runs. Recorder must be registered
  // before note() is called, since note() looks its type up in the registry.
  TagVolumesTest() {
    registry.add<Recorder>("Recorder").operation("Note", &Recorder::note);
    events.tag = "Truck";
    events.onEnter = {note("enter")};
    events.onLeave = {note("leave")};
    inside.tag = "Truck";
    inside.shown = &prompt;
  }

  // Builds an event that calls Note on the recorder with the given text, so that the recorded
  // strings show which event fired and in what order.
  SceneEvent note(const std::string& what) {
    SceneEvent event;
    event.target = &recorderObject;
    event.type = registry.find<Recorder>();
    event.operation = "Note";
    event.argument.kind = Argument::Kind::string;
    event.argument.string = what;
    return event;
  }

  Object& truck(const std::string& name, Vec3 position, const std::string& tag = "Truck") {
    Object& o = object(name, position);
    o.setTag(tag);
    box(o, Vec3(1));
    // A kinematic body does not fall or get pushed, so a truck is exactly where the test last put
    // it.
    body(o).isKinematic = true;
    return o;
  }
  // The body sits on the root, which has no collider of its own. The children carry the tag too,
  // because the tag is read from the object of the collider that enters.
  Object& compoundTruck(const std::string& name, Vec3 position) {
    Object& root = object(name, position);
    root.setTag("Truck");
    body(root).isKinematic = true;
    for (const auto& [part, z] : {std::pair{"Cab", 0.0f}, std::pair{"Bed", 1.5f}}) {
      // The part's position is given in world space even though it has a parent.
      Object& child = object(part, position + Vec3(0, 0, z), &root);
      child.setTag("Truck");
      box(child, Vec3(1));
    }
    return root;
  }
  // Moves a body by code and steps once.
  void moveTo(Object& o, Vec3 position) {
    o.setPosition(position);
    step();
  }
  // Hands over the calls made since the last take() and leaves the list empty, so a later check
  // does not see them again.
  Calls take() { return std::exchange(recorder.calls, {}); }

  static constexpr Vec3 kInside{0, 0, 0};
  static constexpr Vec3 kOutside{0, 0, 20};

  // These members are initialised in the order they stand in, and the later ones use the earlier:
  // the recorder needs its object, and both components need the volume. The order of the two
  // components on the volume also matters to the test that adds a third listener.
  Object& recorderObject = scene.createObject("Recorder");
  Recorder& recorder = recorderObject.addComponent<Recorder>();
  Object& prompt = scene.createObject("Prompt");
  Object& volume = zone("Volume", Vec3(0), Vec3(4));
  TagVolumeEvents& events = volume.addComponent<TagVolumeEvents>();
  ShowWhileInside& inside = volume.addComponent<ShowWhileInside>();
};

TEST_F(TagVolumesTest, EnterAndLeaveFireOnceForAPassage) {
  Object& t = truck("T", Vec3(0, 0, -6));
  start();
  EXPECT_FALSE(prompt.activeSelf()) << "nothing is inside on the first frame";

  // The volume reaches from z = -2 to 2 and the truck is 1 m long, so they overlap while the
  // centre is within 2.5 m. The half metre steps give several steps inside, none of which may fire
  // a second enter.
  for (float z = -6; z <= 6; z += 0.5f) moveTo(t, Vec3(0, 0, z));
  EXPECT_THAT(take(), ElementsAre("enter", "leave"));
  EXPECT_FALSE(prompt.activeSelf());
}

TEST_F(TagVolumesTest, PromptShowsOnTheStepABodyEntersAndHidesOnTheStepItLeaves) {
  Object& t = truck("T", kOutside);
  start();
  moveTo(t, kInside);
  EXPECT_TRUE(prompt.activeSelf());
  // The steps spent inside must leave the prompt as it is.
  step(3);
  EXPECT_TRUE(prompt.activeSelf());
  moveTo(t, kOutside);
  EXPECT_FALSE(prompt.activeSelf());
}

// Only the exact tag of the reporting collider's own object counts.
struct TagCase {
  const char* name;
  const char* colliderTag;  // on the object of the collider that enters
  const char* bodyTag;      // on its body's object, when the collider is on a child
  bool counts;
};

class TagMatchTest : public TagVolumesTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TagMatchTest, OnlyTheExactTagOfTheCollidersObjectCounts) {
  const TagCase& c = GetParam();
  Object* mover = nullptr;
  // With a body tag the collider goes on a child, so that the two tags can differ; without one,
  // the body and the collider share an object.
  if (c.bodyTag) {
    mover = &object("Body", kOutside);
    mover->setTag(c.bodyTag);
    body(*mover).isKinematic = true;
    Object& part = object("Part", kOutside, mover);
    part.setTag(c.colliderTag);
    box(part, Vec3(1));
  } else {
    mover = &truck("T", kOutside, c.colliderTag);
  }
  start();
  moveTo(*mover, kInside);
  // The prompt is read while the truck is inside, the calls only after it has left, so a match
  // must give both events and a mismatch neither.
  EXPECT_EQ(prompt.activeSelf(), c.counts);
  moveTo(*mover, kOutside);
  EXPECT_EQ(take(), (c.counts ? Calls{"enter", "leave"} : Calls{}));
}

INSTANTIATE_TEST_SUITE_P(Tags, TagMatchTest,
                         ::testing::Values(TagCase{"Exact", "Truck", nullptr, true},
                                           TagCase{"Untagged", "Untagged", nullptr, false},
                                           TagCase{"OtherCase", "truck", nullptr, false},
                                           TagCase{"Longer", "Trucks", nullptr, false},
                                           TagCase{"Shorter", "Truc", nullptr, false},
                                           TagCase{"ChildTaggedBodyNot", "Truck", "Untagged", true},
                                           TagCase{"BodyTaggedChildNot", "Untagged", "Truck", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cab and the bed go in one after the other and come out the same way.
TEST_F(TagVolumesTest, BodyWithSeveralCollidersEntersOnItsFirstAndLeavesWithItsLast) {
  // The cab is at the truck's z and the bed 1.5 m further on, each reaching 0.5 m either way. At
  // -3.5 the bed spans -2.5 to -1.5 and has crossed the edge at -2, while the cab, ending at -3,
  // has not. At 1.25 the bed starts at 2.25, past the far edge, and the cab is still in.
  Object& t = compoundTruck("T", Vec3(0, 0, -5));
  start();
  moveTo(t, Vec3(0, 0, -3.5f));  // bed in
  EXPECT_THAT(take(), ElementsAre("enter"));
  moveTo(t, Vec3(0, 0, -1));     // both in
  moveTo(t, Vec3(0, 0, 1.25f));  // bed out, cab in
  EXPECT_THAT(take(), IsEmpty());
  EXPECT_TRUE(prompt.activeSelf());
  moveTo(t, Vec3(0, 0, 3));  // cab out
  EXPECT_THAT(take(), ElementsAre("leave"));
  EXPECT_FALSE(prompt.activeSelf());
}

// A compound truck sits inside with both colliders; something takes some or
// all of it away.
struct RemovalCase {
  const char* name;
  // Called between steps, with the truck at rest inside the volume.
  std::function<void(Object& truck, Scene&)> takeAway;
  bool gone;  // nothing of the truck is left inside
};

class RemovalInsideTest : public TagVolumesTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalInsideTest, ATruckTakenAwayInsideLeavesOnceAndLeavesNoCountBehind) {
  const RemovalCase& c = GetParam();
  // This puts the cab at z = -0.75 and the bed at 0.75, both wholly inside.
  Object& t = compoundTruck("T", Vec3(0, 0, -0.75f));
  start();
  step();
  ASSERT_THAT(take(), ElementsAre("enter"));
  ASSERT_TRUE(prompt.activeSelf());

  c.takeAway(t, scene);
  // The leave may come during the removal or in a step after it; both are covered. The second step
  // would show a leave that fired twice.
  step(2);
  EXPECT_EQ(take(), (c.gone ? Calls{"leave"} : Calls{}));
  EXPECT_EQ(prompt.activeSelf(), !c.gone);

  // Another truck passing through meets the right count: what is left of
  // the first keeps the prompt up after it, or nothing does.
  Object& next = truck("Next", kOutside);
  step();
  // At x = 1.5 the second truck spans 1 to 2 and stays clear of the first, which ends at 0.5. It
  // must get its own enter and leave even while part of the first is still inside.
  moveTo(next, Vec3(1.5f, 0, 0));
  moveTo(next, kOutside);
  EXPECT_THAT(take(), ElementsAre("enter", "leave"));
  EXPECT_EQ(prompt.activeSelf(), !c.gone);
}

// The part and its collider must both exist, as both pointers are followed unchecked.
Collider& colliderOf(Object& truck, const char* part) { return *truck.child(part)->find<Collider>(); }

INSTANTIATE_TEST_SUITE_P(
    Ways, RemovalInsideTest,
    ::testing::Values(RemovalCase{"BothCollidersDisabled",
                                  [](Object& t, Scene&) {
                                    colliderOf(t, "Cab").setEnabled(false);
                                    colliderOf(t, "Bed").setEnabled(false);
                                  },
                                  true},
                      RemovalCase{"BothCollidersDestroyed",
                                  [](Object& t, Scene& s) {
                                    colliderOf(t, "Cab").destroy();
                                    colliderOf(t, "Bed").destroy();
                                    // destroy() only marks the object or component; it goes away
                                    // in flushDestroys, so the cases that destroy something flush
                                    // before the next step.
                                    s.flushDestroys();
                                  },
                                  true},
                      RemovalCase{"TruckDeactivated", [](Object& t, Scene&) { t.setActive(false); }, true},
                      RemovalCase{"TruckDestroyed",
                                  [](Object& t, Scene& s) {
                                    t.destroy();
                                    s.flushDestroys();
                                  },
                                  true},
                      RemovalCase{"OneColliderDisabled",
                                  [](Object& t, Scene&) { colliderOf(t, "Cab").setEnabled(false); }, false},
                      RemovalCase{"OnePartDestroyed",
                                  [](Object& t, Scene& s) {
                                    t.child("Bed")->destroy();
                                    s.flushDestroys();
                                  },
                                  false},
                      RemovalCase{"BodyRemovedCollidersStay",
                                  [](Object& t, Scene& s) {
                                    // Without the body, the two colliders stay in the volume on
                                    // their own. That change must give neither a leave nor a
                                    // second enter.
                                    t.find<RigidBody>()->destroy();
                                    s.flushDestroys();
                                  },
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TagVolumesTest, PromptStaysWhileAnyTruckIsInsideAndHidesAfterTheLast) {
  Object& a = truck("A", kOutside);
  // The trucks wait on opposite sides, 40 m apart, and stand side by side inside without touching.
  Object& b = truck("B", Vec3(0, 0, -20));
  start();
  moveTo(a, Vec3(-1, 0, 0));
  moveTo(b, Vec3(1, 0, 0));
  EXPECT_THAT(take(), ElementsAre("enter", "enter")) << "one per truck";
  moveTo(a, kOutside);
  EXPECT_TRUE(prompt.activeSelf()) << "B is still inside";
  EXPECT_THAT(take(), ElementsAre("leave"));
  moveTo(b, Vec3(0, 0, -20));
  EXPECT_FALSE(prompt.activeSelf());
  EXPECT_THAT(take(), ElementsAre("leave"));
}

TEST_F(TagVolumesTest, PromptHiddenByOtherCodeStaysHiddenWhileTheTruckStays) {
  Object& a = truck("A", kOutside);
  Object& b = truck("B", Vec3(0, 0, -20));
  start();
  moveTo(a, kInside);
  prompt.setActive(false);
  // The prompt is not shown again on each step with a truck inside, so a choice made by other code
  // lasts. An arrival shows it even if the volume was already occupied, as the second truck
  // proves.
  step(3);
  EXPECT_FALSE(prompt.activeSelf());
  moveTo(b, Vec3(1.5f, 0, 0));
  EXPECT_TRUE(prompt.activeSelf()) << "a new arrival shows it again";
}

// A volume activated by a fixed-step callback hears its first enter in that
// step, before its first frame, which must not hide its prompt then.
TEST_F(TagVolumesTest, FirstFrameLeavesThePromptOfAnOccupiedVolumeShown) {
  Object& latePrompt = scene.createObject("LatePrompt");
  Object& late = zone("Late", Vec3(0), Vec3(4));
  // The object is inactive before the component is added, so start() does not give the component
  // its first frame.
  late.setActive(false);
  auto& lateInside = late.addComponent<ShowWhileInside>();
  lateInside.tag = "Truck";
  lateInside.shown = &latePrompt;
  truck("T", kInside);
  start();

  late.setActive(true);  // as a fixed-step callback would, before the step
  // Only the world is stepped here, without runFirstFrames, so that the enter arrives before the
  // component's first frame. A first frame that hid the prompt without looking at the count would
  // fail the last check.
  world.step(kStep);
  ASSERT_TRUE(latePrompt.activeSelf());
  step();  // its first frame
  EXPECT_TRUE(latePrompt.activeSelf());
}

TEST_F(TagVolumesTest, TagChangesWhileInsideCountOnTheNextStep) {
  Object& t = truck("T", kInside, "Untagged");
  start();
  step(2);
  EXPECT_THAT(take(), IsEmpty());
  // The truck does not move, so no collider enters or leaves the volume. The new tag has to be
  // noticed while the truck stays, and in the same way when it is taken off again.
  t.setTag("Truck");
  step();
  EXPECT_THAT(take(), ElementsAre("enter"));
  EXPECT_TRUE(prompt.activeSelf());
  t.setTag("Untagged");
  step();
  EXPECT_THAT(take(), ElementsAre("leave"));
  EXPECT_FALSE(prompt.activeSelf());
}

TEST_F(TagVolumesTest, ComponentEnabledAgainWithATruckInsideCatchesUp) {
  Object& t = truck("T", kInside);
  start();
  step();
  ASSERT_THAT(take(), ElementsAre("enter"));
  // Disabling forgets the truck: the prompt goes at once, with no step in between, but no leave
  // event fires. After enabling, the truck that never moved counts as a new arrival and gives a
  // second enter.
  events.setEnabled(false);
  inside.setEnabled(false);
  EXPECT_FALSE(prompt.activeSelf()) << "a disabled volume shows nothing";
  step(2);
  EXPECT_THAT(take(), IsEmpty()) << "disabling fires nothing";

  events.setEnabled(true);
  inside.setEnabled(true);
  step();
  EXPECT_THAT(take(), ElementsAre("enter"));
  EXPECT_TRUE(prompt.activeSelf());
  moveTo(t, kOutside);
  EXPECT_THAT(take(), ElementsAre("leave")) << "the leave was not lost";
  EXPECT_FALSE(prompt.activeSelf());
}

TEST_F(TagVolumesTest, VolumeDeactivatedAndShownAgainWithATruckInside) {
  Object& t = truck("T", kInside);
  start();
  step();
  ASSERT_THAT(take(), ElementsAre("enter"));
  volume.setActive(false);
  step(2);
  EXPECT_FALSE(prompt.activeSelf());
  volume.setActive(true);
  step();
  // These calls cover the steps while the volume was inactive as well as the one after, so a leave
  // fired by the deactivation would show up here.
  EXPECT_THAT(take(), ElementsAre("enter")) << "no leave from a deactivated volume, one enter after";
  EXPECT_TRUE(prompt.activeSelf());
  moveTo(t, kOutside);
  EXPECT_THAT(take(), ElementsAre("leave"));
}

TEST_F(TagVolumesTest, EventsThatCannotRunAreLoggedAndTheRestStillFire) {
  SceneEvent broken = note("lost");
  broken.target = &prompt;  // no Recorder there
  // The broken event comes first, so the good one only runs if a failure does not end the list.
  events.onEnter = {broken, note("enter")};
  Object& t = truck("T", kOutside);
  start();
  moveTo(t, kInside);
  EXPECT_THAT(take(), ElementsAre("enter"));
  ASSERT_EQ(logLines(LogLevel::error), 1);
  // The message must name both ends, the volume with its event list and the target that lacks the
  // component, so that the wiring can be found in the scene.
  EXPECT_THAT(log.lines().back().text, HasSubstr("/Volume onEnter"));
  EXPECT_THAT(log.lines().back().text, HasSubstr("/Prompt has no Recorder"));
}

// An onEnter that takes the truck away again: its leave is flushed from
// inside that enter, before the listeners after it heard the enter at all.
TEST_F(TagVolumesTest, EnterEventThatTakesTheTruckAwayLeavesNoCountInAnyListener) {
  // This listener is added last and hears triggers after the fixture's two. The first enter hides
  // the truck, so the leave reaches this one before any enter has. It must then fire nothing and
  // keep no count, or the second visit would go wrong.
  auto& later = volume.addComponent<TagVolumeEvents>();
  later.tag = "Truck";
  later.onEnter = {note("later enter")};
  later.onLeave = {note("later leave")};
  Object& t = truck("T", kOutside);
  recorder.hideOnCall = &t;
  start();
  moveTo(t, kInside);
  EXPECT_THAT(take(), ElementsAre("enter", "leave"));
  EXPECT_FALSE(prompt.activeSelf());

  recorder.hideOnCall = nullptr;
  // The truck is still at the origin, so activating it is enough for a fresh enter. Both listeners
  // now fire in the order they were added.
  t.setActive(true);
  step();
  EXPECT_THAT(take(), ElementsAre("enter", "later enter"));
  moveTo(t, kOutside);
  EXPECT_THAT(take(), ElementsAre("leave", "later leave"));
  EXPECT_FALSE(prompt.activeSelf());
}

// The scene names of the types and their fields, as a scene file uses them.
TEST(TagVolumesScene, WiringComponentsLoadFromASceneAndWork) {
  // The fixture is not used here, so the order of these locals matters: the scene is declared
  // after the registry, clock, log and world, and is therefore destroyed before them.
  Registry registry;
  registerPhysicsTypes(registry);
  registry.add<Recorder>("Recorder").operation("Note", &Recorder::note);
  Time time;
  Log log;
  log.setConsoleLevel(LogLevel::error);
  PhysicsWorld world(&log);
  const auto document = nlohmann::json::parse(R"({
    "name": "Yard",
    "objects": [
      {"name": "Recorder", "components": [{"type": "Recorder"}]},
      {"name": "Prompt"},
      {"name": "Volume", "components": [
        {"type": "Collider", "fields": {"size": [4, 4, 4], "isTrigger": true}},
        {"type": "TagVolumeEvents", "fields": {"tag": "Truck",
          "onEnter": [{"target": "/Recorder", "component": "Recorder", "operation": "Note", "argument": "in"}],
          "onLeave": [{"target": "/Recorder", "component": "Recorder", "operation": "Note", "argument": "out"}]}},
        {"type": "ShowWhileInside", "fields": {"tag": "Truck", "shown": "/Prompt"}}]},
      {"name": "Truck", "tag": "Truck", "position": [0, 0, 20], "components": [
        {"type": "Collider"}, {"type": "RigidBody", "fields": {"isKinematic": true}}]}
    ]})");
  Assets assets(std::filesystem::temp_directory_path(), registry);
  SceneLoader loader(registry, assets, std::filesystem::temp_directory_path());
  auto scene = loader.build(document, "yard.json", Scene::Context{&registry, &time, &log, nullptr}, 0);
  // The world is attached before start(), as the fixture does in its constructor.
  scene->attachPhysics(&world);
  scene->start();
  scene->runFirstFrames();
  Object& prompt = *scene->findByPath("/Prompt");
  Object& truck = *scene->findByPath("/Truck");
  const Recorder& recorder = *scene->findByPath("/Recorder")->find<Recorder>();
  EXPECT_FALSE(prompt.activeSelf());

  truck.setPosition(Vec3(0));
  // Stepping the world alone is enough: the events and the prompt change inside this call, with no
  // frame or fixed-step callback run by the scene.
  world.step(0.02f);
  EXPECT_TRUE(prompt.activeSelf());
  truck.setPosition(Vec3(0, 0, 20));
  world.step(0.02f);
  EXPECT_FALSE(prompt.activeSelf());
  EXPECT_THAT(recorder.calls, ElementsAre("in", "out"));
}

}  // namespace
}  // namespace physicstest

/*
 * Checks the enter, stay and leave events that trigger zones and the colliders overlapping them
 * send to listeners. Each test builds objects through the fixture, attaches listeners, calls
 * start(), then moves or removes something and steps the world. Listeners collect strings such as
 * "enter Cart", and take() empties a listener so that later checks see just the newer events. Two
 * parameterised suites repeat one scenario: a passage with and without a rigid body, and the
 * removal of either side in several ways.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "physics_fixture.h"

namespace physicstest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Events = std::vector<std::string>;

class TriggersTest : public PhysicsTest {
 protected:
  // What each listener heard since the last call.
  Events take(Listener& listener) { return std::exchange(listener.events, {}); }
};

// A 1 m box passes through a 2 m zone in steps of a quarter metre: it
// overlaps on steps 7 to 18.
Events passage(const std::string& other) {
  // The centres must be closer than 1 + 0.5 = 1.5 m for an overlap. From x = -3.1, step 6 gives
  // -1.6 (outside), step 7 gives -1.35 (enter), step 18 gives 1.4 (the last stay) and step 19
  // gives 1.65 (leave). That makes one enter, eleven stays and one leave.
  Events events{"enter " + other};
  for (int i = 8; i <= 18; ++i) events.push_back("stay " + other);
  events.push_back("leave " + other);
  return events;
}

// The parameter says whether the cart has a kinematic body; without one it is a bare collider
// moved by setPosition(), and the events must be the same.
class PassageTest : public TriggersTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PassageTest, EnterOnceStayEveryStepLeaveOnceOnBothSides) {
  const bool kinematicBody = GetParam();
  Object& zone = this->zone("Zone", Vec3(0, 0.5f, 0), Vec3(2, 1, 2));
  // The odd 0.1 m keeps the boxes from ever merely touching: from -3.0, step 6 would land exactly
  // on -1.5, where rounding decides.
  Object& cart = object("Cart", Vec3(-3.1f, 0.5f, 0));
  box(cart, Vec3(1));
  if (kinematicBody) body(cart).isKinematic = true;
  Listener& zoneHears = listen(zone);
  Listener& cartHears = listen(cart);
  start();

  std::vector<int> enterSteps;
  for (int i = 1; i <= 24; ++i) {
    cart.setPosition(Vec3(-3.1f + 0.25f * static_cast<float>(i), 0.5f, 0));
    step();
    // count() looks at all events so far because nothing is taken inside the loop, so the empty()
    // check is what records just the first step.
    if (zoneHears.count("enter Cart") == 1 && enterSteps.empty()) enterSteps.push_back(i);
  }
  EXPECT_THAT(enterSteps, ElementsAre(7));
  EXPECT_EQ(take(zoneHears), passage("Cart"));
  EXPECT_EQ(take(cartHears), passage("Zone"));
}

INSTANTIATE_TEST_SUITE_P(Movers, PassageTest, ::testing::Bool(), [](const auto& info) {
  return info.param ? "KinematicBody" : "StaticColliderMovedByCode";
});

TEST_F(TriggersTest, TriggerLetsBodiesFallThrough) {
  ground();
  // The zone spans y = 2.5 to 3.5. The crate starts with its underside at 4.5 and comes to rest
  // with its top at 1, so it has to cross the zone completely for the single enter and the single
  // leave.
  Object& zone = this->zone("Zone", Vec3(0, 3, 0), Vec3(4, 1, 4));
  Object& crate = dynamicBox("Crate", Vec3(0, 5, 0));
  Listener& zoneHears = listen(zone);
  start();
  run(3);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.02f) << "the trigger held nothing up";
  EXPECT_EQ(zoneHears.count("enter Crate"), 1);
  EXPECT_EQ(zoneHears.count("leave Crate"), 1);
  EXPECT_GT(zoneHears.count("stay Crate"), 0);
}

TEST_F(TriggersTest, BodyAsleepInsideKeepsStaying) {
  ground();
  Object& zone =
      this->zone("Zone", Vec3(0, 1.1f, 0), Vec3(4, 2, 4));  // clear of the ground, which it would report
  Object& crate = dynamicBox("Crate", Vec3(0, 1, 0));
  RigidBody& b = *crate.find<RigidBody>();
  Listener& zoneHears = listen(zone);
  start();
  run(4);
  ASSERT_TRUE(b.sleeping());
  // Drops the enter and the stays from settling, so the ten steps that follow are counted on their
  // own.
  take(zoneHears);

  step(10);
  EXPECT_EQ(take(zoneHears), Events(10, "stay Crate")) << "asleep, it is still inside";
  // The crate has to slide 2 + 0.5 = 2.5 m from the middle before it is clear of the zone. The
  // push must also wake it.
  b.addForce(Vec3(10, 0, 0), RigidBody::ForceMode::velocityChange);
  run(1);
  EXPECT_EQ(zoneHears.count("leave Crate"), 1);
}

TEST_F(TriggersTest, ColliderUnderABodyReportsToItsOwnObject) {
  // Along z the zone covers 7 to 13, and the bumper rides 3 m ahead of the truck's centre.
  Object& zone = this->zone("Zone", Vec3(0, 0.5f, 10), Vec3(2, 1, 6));
  Object& truck = object("Truck", Vec3(0, 0.5f, 0));
  box(truck, Vec3(1));
  body(truck).isKinematic = true;
  Object& bumper = object("Bumper", Vec3(0, 0.5f, 3), &truck);
  box(bumper, Vec3(1, 0.5f, 0.5f));
  Listener& zoneHears = listen(zone);
  Listener& truckHears = listen(truck);
  Listener& bumperHears = listen(bumper);
  start();

  truck.setPosition(Vec3(0, 0.5f, 4));  // the bumper reaches in, the truck's own box does not
  step();
  EXPECT_THAT(take(zoneHears), ElementsAre("enter Bumper"));
  EXPECT_THAT(take(bumperHears), ElementsAre("enter Zone"));
  EXPECT_THAT(take(truckHears), IsEmpty());

  // The truck's box now spans z = 7.5 to 8.5 and the bumper is at 11, still inside. The match is
  // ordered, so the new enter is expected before the stay of the same step.
  truck.setPosition(Vec3(0, 0.5f, 8));
  step();
  EXPECT_THAT(take(zoneHears), ElementsAre("enter Truck", "stay Bumper"));
  EXPECT_THAT(take(truckHears), ElementsAre("enter Zone"));
}

TEST_F(TriggersTest, TriggerUnderABodyRidesAlongAndIgnoresItsBody) {
  Object& post = object("Post", Vec3(0, 1, 8));
  box(post, Vec3(0.5f, 2, 0.5f));
  Object& truck = dynamicBox("Truck", Vec3(0, 1, 0), Vec3(2, 1, 4), 500);
  RigidBody& truckBody = *truck.find<RigidBody>();
  // There is no ground here; without gravity the truck keeps its height and meets the post level.
  truckBody.useGravity = false;
  // The sensor spans z = 2 to 3, so its back touches the front of the truck's own box from the
  // start. That contact must stay unreported.
  Object& sensor = zone("Sensor", Vec3(0, 1, 2.5f), Vec3(2, 1, 1), &truck);
  Listener& sensorHears = listen(sensor);
  Listener& postHears = listen(post);
  start();

  truckBody.setVelocity(Vec3(0, 0, 4));
  // After half a second at 4 m/s the truck has moved about 2 m and the sensor's front is near z =
  // 5, well short of the post at 7.75.
  run(0.5f);
  EXPECT_THAT(take(sensorHears), IsEmpty()) << "the body it rides on is not news";
  EXPECT_EQ(sensor.find<Collider>()->body(), &truckBody);
  run(0.75f);  // the sensor reaches the post at z = 7.75 - 2.5
  EXPECT_EQ(sensorHears.count("enter Post"), 1);
  EXPECT_EQ(postHears.count("enter Sensor"), 1);
}

TEST_F(TriggersTest, TwoTriggersDoNotReport) {
  Object& a = zone("A", Vec3(0), Vec3(2));
  Object& b = zone("B", Vec3(0.5f, 0, 0), Vec3(2));
  // Gives one side a body, so the silence cannot be put down to both sides being static.
  body(b).isKinematic = true;
  Listener& aHears = listen(a);
  start();
  step(3);
  EXPECT_THAT(aHears.events, IsEmpty());
}

// A zone and a crate that overlap; one side is taken away.
struct RemovalCase {
  const char* name;
  bool zoneSide;  // the zone goes, or the crate
  // Gets the object that goes and the scene. It runs between steps and has to finish the removal
  // before it returns, because the leave is checked straight afterwards.
  std::function<void(Object&, Scene&)> takeAway;
  bool ownSideHears;         // the taken side's other components still hear the leave
  bool objectFreed = false;  // its listener is gone with it
};

class RemovalTest : public TriggersTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, LeaveFiresOnceWhenEitherSideGoes) {
  const RemovalCase& c = GetParam();
  Object& zone = this->zone("Zone", Vec3(0), Vec3(2));
  Object& crate = object("Crate", Vec3(0.5f, 0, 0));
  box(crate, Vec3(1));
  body(crate).isKinematic = true;
  Listener& zoneHears = listen(zone);
  Listener& crateHears = listen(crate);
  start();
  step(2);
  ASSERT_THAT(take(zoneHears), ElementsAre("enter Crate", "stay Crate"));
  ASSERT_THAT(take(crateHears), ElementsAre("enter Zone", "stay Zone"));

  // Sorts the two sides into the one taken away and the one that remains, so the checks below read
  // the same for both directions.
  Object& gone = c.zoneSide ? zone : crate;
  Listener& goneHears = c.zoneSide ? zoneHears : crateHears;
  Listener& stayHears = c.zoneSide ? crateHears : zoneHears;
  const std::string goneName = c.zoneSide ? "Zone" : "Crate";
  const std::string stayName = c.zoneSide ? "Crate" : "Zone";
  // No step follows before the check: the leave has to arrive during the removal itself, not at
  // the next step.
  c.takeAway(gone, scene);
  EXPECT_THAT(take(stayHears), ElementsAre("leave " + goneName));
  // When the object was freed, goneHears refers to a listener that no longer exists, so it must
  // not be read here or after the later steps.
  if (!c.objectFreed) {
    if (c.ownSideHears) {
      EXPECT_THAT(take(goneHears), ElementsAre("leave " + stayName));
    } else {
      EXPECT_THAT(take(goneHears), IsEmpty());
    }
  }

  step(3);
  EXPECT_THAT(take(stayHears), IsEmpty()) << "no stay or second leave afterwards";
  if (!c.objectFreed) {
    EXPECT_THAT(take(goneHears), IsEmpty());
  }
}

// Deactivating the object silences its own listener, while disabling or destroying just the
// collider leaves that listener active to hear the leave.
INSTANTIATE_TEST_SUITE_P(
    Ways, RemovalTest,
    ::testing::Values(
        RemovalCase{"ZoneDeactivated", true, [](Object& o, Scene&) { o.setActive(false); }, false},
        RemovalCase{"CrateDeactivated", false, [](Object& o, Scene&) { o.setActive(false); }, false},
        RemovalCase{"ZoneColliderDisabled", true,
                    [](Object& o, Scene&) { o.find<Collider>()->setEnabled(false); }, true},
        RemovalCase{"CrateColliderDisabled", false,
                    [](Object& o, Scene&) { o.find<Collider>()->setEnabled(false); }, true},
        RemovalCase{"ZoneDestroyed", true,
                    [](Object& o, Scene& s) {
                      // Destroying is followed by a flush, so the object is really gone when
                      // takeAway returns.
                      o.destroy();
                      s.flushDestroys();
                    },
                    false, true},
        RemovalCase{"CrateDestroyed", false,
                    [](Object& o, Scene& s) {
                      o.destroy();
                      s.flushDestroys();
                    },
                    false, true},
        RemovalCase{"CrateColliderDestroyed", false,
                    [](Object& o, Scene& s) {
                      o.find<Collider>()->destroy();
                      s.flushDestroys();
                    },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// Its collider stays, static now: the overlap goes on.
TEST_F(TriggersTest, OverlapGoingOnWithoutItsBodyKeepsStaying) {
  Object& zone = this->zone("Zone", Vec3(0), Vec3(2));
  Object& crate = object("Crate", Vec3(0.5f, 0, 0));
  box(crate, Vec3(1));
  body(crate).isKinematic = true;
  Listener& zoneHears = listen(zone);
  start();
  step();
  take(zoneHears);

  // Losing the body must not look like a leave and a new enter, though the collider changes from
  // kinematic to static.
  crate.find<RigidBody>()->setEnabled(false);
  step(2);
  EXPECT_THAT(take(zoneHears), ElementsAre("stay Crate", "stay Crate"));
}

TEST_F(TriggersTest, ReactivatedSideEntersAgain) {
  Object& zone = this->zone("Zone", Vec3(0), Vec3(2));
  Object& crate = object("Crate", Vec3(0.5f, 0, 0));
  box(crate, Vec3(1));
  Listener& zoneHears = listen(zone);
  start();
  step();
  // The leave comes from this call. The step after it adds nothing, and coming back counts as a
  // new enter rather than a stay.
  crate.setActive(false);
  step();
  crate.setActive(true);
  step();
  EXPECT_THAT(take(zoneHears), ElementsAre("enter Crate", "leave Crate", "enter Crate"));
}

TEST_F(TriggersTest, CallbackThatRemovesCollidersFlushesOnlyWhatHadEntered) {
  Object& zone = this->zone("Zone", Vec3(0), Vec3(4));
  Object& first = object("First", Vec3(-1, 0, 0));
  box(first, Vec3(1));
  Object& second = object("Second", Vec3(1, 0, 0));
  box(second, Vec3(1));
  Listener& zoneHears = listen(zone);
  Listener& firstHears = listen(first);
  Listener& secondHears = listen(second);
  // Both begin to overlap in the same step; the first enter takes both away.
  zoneHears.hook = [&](Listener&, const std::string& event) {
    // The hook also runs for the leave that its own removals cause; this check keeps it from
    // acting on that one.
    if (event != "enter") return;
    first.setActive(false);
    second.find<Collider>()->setEnabled(false);
  };
  start();
  step();

  EXPECT_THAT(take(zoneHears), ElementsAre("enter First", "leave First"))
      << "the second never entered, so it neither enters nor leaves";
  EXPECT_THAT(take(firstHears), IsEmpty()) << "deactivated before its side was told";
  EXPECT_THAT(take(secondHears), IsEmpty());
  step(2);
  EXPECT_THAT(take(zoneHears), IsEmpty());
}

}  // namespace
}  // namespace physicstest

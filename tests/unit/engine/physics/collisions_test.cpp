/*
 * Drops, throws and bounces bodies, then checks the collisions that the physics world reports to
 * listeners on both sides. A test builds its objects, attaches listeners, calls start(), steps the
 * world with run() and reads what the listeners recorded. A record is written from the receiver's
 * side: the other collider, a normal pointing towards the receiver, and the receiver's velocity
 * less the other's. A contact is reported when it begins, so resting adds nothing while a bounce
 * adds a new one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace physicstest {
namespace {

class CollisionsTest : public PhysicsTest {};

// A box of each mass dropped 1 m: it lands at sqrt(2 g) m/s, and its landing
// takes about its momentum.
class LandingTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

// The crate's centre starts at y = 1.5 and its half height is 0.5, so it falls 1 m and lands at
// sqrt(19.62) = 4.43 m/s. The impulse should be near 4.43 for 1 kg and 177 for 40 kg, within a
// quarter either way.
TEST_P(LandingTest, LandingIsReportedOnceToBothSidesWithItsImpulse) {
  const float mass = GetParam();
  Object& floor = ground();
  Object& crate = dynamicBox("Crate", Vec3(0, 1.5f, 0), Vec3(1), mass);
  Listener& floorHears = listen(floor);
  Listener& crateHears = listen(crate);
  start();
  run(3);

  ASSERT_EQ(crateHears.collisions.size(), 1u) << "resting on afterwards is no new contact";
  ASSERT_EQ(floorHears.collisions.size(), 1u);
  const Collision& onCrate = crateHears.collisions[0];
  const Collision& onFloor = floorHears.collisions[0];
  const float speed = std::sqrt(2 * 9.81f * 1);
  EXPECT_GT(onCrate.impulse, 0);
  EXPECT_NEAR(onCrate.impulse, mass * speed, mass * speed * 0.25f);
  EXPECT_EQ(onFloor.impulse, onCrate.impulse);
  EXPECT_EQ(onCrate.other, floor.find<Collider>());
  EXPECT_EQ(onFloor.other, crate.find<Collider>());
  EXPECT_NEAR(glm::distance(onCrate.normal, Vec3(0, 1, 0)), 0, 1e-3f) << "from the floor towards the crate";
  EXPECT_NEAR(glm::distance(onFloor.normal, Vec3(0, -1, 0)), 0, 1e-3f);
  EXPECT_NEAR(onCrate.point.y, 0, 0.06f) << "a landing sinks in by up to a step's fall before it is stopped";
  EXPECT_LT(std::abs(onCrate.point.x), 0.51f);
  EXPECT_NEAR(onCrate.relativeVelocity.y, -speed, 0.3f) << "the crate came down onto the floor";
  EXPECT_NEAR(onFloor.relativeVelocity.y, speed, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Masses, LandingTest, ::testing::Values(1.0f, 40.0f), [](const auto& info) {
  return "Kg" + std::to_string(static_cast<int>(info.param));
});

TEST_F(CollisionsTest, HeadOnHitOfTwoBodies) {
  // The facing sides start 1 m apart, so at 5 m/s the boxes meet after about 0.2 s, well within
  // the one second run. Gravity is off so that they stay level and the normals lie along x.
  Object& a = dynamicBox("A", Vec3(-2, 3, 0), Vec3(1), 2);
  Object& b = dynamicBox("B", Vec3(0, 3, 0), Vec3(1), 2);
  for (Object* o : {&a, &b}) o->find<RigidBody>()->useGravity = false;
  Listener& aHears = listen(a);
  Listener& bHears = listen(b);
  start();
  a.find<RigidBody>()->setVelocity(Vec3(5, 0, 0));
  run(1);

  ASSERT_EQ(aHears.collisions.size(), 1u);
  ASSERT_EQ(bHears.collisions.size(), 1u);
  EXPECT_NEAR(glm::distance(aHears.collisions[0].normal, Vec3(-1, 0, 0)), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(bHears.collisions[0].normal, Vec3(1, 0, 0)), 0, 1e-3f);
  EXPECT_NEAR(aHears.collisions[0].relativeVelocity.x, 5, 0.1f);
  EXPECT_NEAR(bHears.collisions[0].relativeVelocity.x, -5, 0.1f);
  // Equal masses that stick: each changes speed by 2.5 m/s.
  EXPECT_NEAR(aHears.collisions[0].impulse, 2 * 2.5f, 1);
  EXPECT_NEAR(a.find<RigidBody>()->velocity().x, 2.5f, 0.3f);
}

TEST_F(CollisionsTest, ChildColliderThatHitsIsNamedAndItsObjectHearsToo) {
  Object& floor = ground();
  Object& dozer = object("Dozer", Vec3(0, 2, 0));
  box(dozer, Vec3(2, 1, 2));
  body(dozer, 500);
  // Undersides before the fall are at 0.5 for the blade, 1.5 for the dozer and 2.5 for the cab.
  // With rotation frozen, the blade holds the other two colliders off the floor.
  Object& blade = object("Blade", Vec3(0, 1, 1.5f), &dozer);
  box(blade, Vec3(3, 1, 0.3f));
  Object& cab = object("Cab", Vec3(0, 3, 0), &dozer);
  box(cab, Vec3(1));
  Listener& floorHears = listen(floor);
  Listener& dozerHears = listen(dozer);
  Listener& bladeHears = listen(blade);
  Listener& cabHears = listen(cab);
  // The blade hangs lowest: it touches first, nose down.
  dozer.find<RigidBody>()->freezeRotation = RigidBody::axisX | RigidBody::axisY | RigidBody::axisZ;
  start();
  run(2);

  ASSERT_EQ(floorHears.collisions.size(), 1u);
  EXPECT_EQ(floorHears.collisions[0].other, blade.find<Collider>());
  ASSERT_EQ(dozerHears.collisions.size(), 1u) << "the body's object hears";
  ASSERT_EQ(bladeHears.collisions.size(), 1u) << "and so does the object of the collider that hit";
  EXPECT_TRUE(cabHears.collisions.empty());
  EXPECT_EQ(dozerHears.collisions[0].other, floor.find<Collider>());
  EXPECT_GT(dozerHears.collisions[0].impulse, 0);
}

TEST_F(CollisionsTest, CallbackThatDeactivatesTheOtherSideSilencesIt) {
  Object& floor = ground();
  Object& crate = dynamicBox("Crate", Vec3(0, 1.5f, 0));
  Listener& floorHears = listen(floor);
  Listener& crateHears = listen(crate);
  // The hook runs while the collision is being delivered. The test relies on the floor being told
  // first: the crate is inactive before its own turn comes, and its body has left the world.
  floorHears.hook = [&](Listener&, const std::string& event) {
    if (event == "collision") crate.setActive(false);
  };
  start();
  run(1);
  EXPECT_EQ(floorHears.collisions.size(), 1u);
  EXPECT_TRUE(crateHears.collisions.empty());
  EXPECT_EQ(world.bodyCount(), 0u);
  run(1);
  EXPECT_EQ(floorHears.collisions.size(), 1u);
}

TEST_F(CollisionsTest, TouchingAgainAfterParting) {
  Object& floor = ground();
  Object& ball = object("Ball", Vec3(0, 2, 0));
  auto& sphere = ball.addComponent<Collider>();
  sphere.shape = Collider::sphere;
  sphere.radius = 0.5f;
  sphere.restitution = 0.8f;
  body(ball);
  Listener& floorHears = listen(floor);
  start();
  run(3);
  // The ball falls 1.5 m. If it keeps 0.8 of its speed at a bounce, it lands at about 0.55, 1.44,
  // 2.15 and 2.71 s, so asking for three leaves room for some loss.
  EXPECT_GE(floorHears.collisions.size(), 3u) << "each bounce is a new contact";
  for (const Collision& c : floorHears.collisions) EXPECT_GT(c.impulse, 0);
}

}  // namespace
}  // namespace physicstest

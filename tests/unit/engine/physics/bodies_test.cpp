/*
 * Simulates small scenes and checks the resulting poses, velocities, contacts and ray hits. A
 * typical test builds objects with colliders and bodies, calls start(), then alternates changes
 * from game code with step() for single physics steps or run() for seconds. Data flows both ways:
 * moved objects carry their bodies along, and simulated bodies write their poses back to the
 * objects. Settings made before start() and changes made while running are both covered, since
 * they reach the body at different moments. The ground's surface lies at y = 0, and the expected
 * numbers rest on a step of 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "physics_fixture.h"

namespace physicstest {
namespace {

constexpr float kRestTolerance = 0.02f;  // Bullet lets resting contacts sink by about a centimetre

class BodiesTest : public PhysicsTest {};

// Where each shape comes to rest on the ground, dropped from a metre above.
struct RestCase {
  const char* name;
  // Runs after the collider is added but before the body, so the body is created with the final
  // shape and scale.
  std::function<void(Object&, Collider&)> setup;
  // Height of the object's origin, not of the lowest point of its shape; it is negative when the
  // shape sits above the origin.
  float restY;
};

// PhysicsTest already brings in testing::Test, so the parameter comes through WithParamInterface.
// TestWithParam would add a second testing::Test base.
class RestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, FallsOntoStaticGroundAndRestsAtItsHeight) {
  const RestCase& c = GetParam();
  ground();
  Object& o = object("Shape", Vec3(0, 0, 0));
  Collider& collider = o.addComponent<Collider>();
  c.setup(o, collider);
  // Placed after setup, because the drop height depends on the case: the origin starts one metre
  // above its resting height, whatever the shape.
  o.setPosition(Vec3(0, c.restY + 1, 0));
  body(o, 2);
  // Taken after setup, which may have turned the object. The capsule on its side has its up axis
  // along -X, so the later check compares with the starting direction and not with world up.
  const Vec3 up = o.up();
  start();

  run(3);
  EXPECT_NEAR(o.position().y, c.restY, kRestTolerance);
  EXPECT_NEAR(o.position().x, 0, 0.01f) << "it lands where it was dropped";
  EXPECT_NEAR(o.position().z, 0, 0.01f);
  EXPECT_GT(glm::dot(o.up(), up), std::cos(glm::radians(1.0f))) << "a straight drop does not tip it";
  EXPECT_LT(glm::length(o.find<RigidBody>()->velocity()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RestTest,
    ::testing::Values(RestCase{"Box", [](Object&, Collider& c) { c.size = Vec3(1); }, 0.5f},
                      RestCase{"TallBox", [](Object&, Collider& c) { c.size = Vec3(1, 3, 1); }, 1.5f},
                      RestCase{"ScaledBox",
                               [](Object& o, Collider& c) {
                                 // A 1 m box under a scale of 2 is 2 m high, so its centre rests
                                 // at 1.
                                 c.size = Vec3(1);
                                 o.setLocalScale(Vec3(2));
                               },
                               1.0f},
                      RestCase{"CenterOffset",
                               [](Object&, Collider& c) {
                                 c.size = Vec3(1);
                                 // The box spans 0.5 to 1.5 above the origin. With its underside
                                 // on the ground, the origin ends at -0.5.
                                 c.center = Vec3(0, 1, 0);
                               },
                               -0.5f},
                      RestCase{"Sphere",
                               [](Object&, Collider& c) {
                                 c.shape = Collider::sphere;
                                 c.radius = 0.4f;
                               },
                               0.4f},
                      RestCase{"CapsuleOnItsSide",
                               [](Object& o, Collider& c) {
                                 c.shape = Collider::capsule;
                                 c.radius = 0.3f;
                                 c.height = 2;
                                 // The roll lays the capsule's long axis along X, so it rests on
                                 // its rounded side at the radius, 0.3, and the height of 2 plays
                                 // no part.
                                 o.setEuler(Vec3(0, 0, 90));
                               },
                               0.3f},
                      RestCase{"UprightCylinder",
                               [](Object&, Collider& c) {
                                 c.shape = Collider::cylinder;
                                 c.radius = 0.5f;
                                 // This is the full height, so the centre rests at half of it,
                                 // 0.6.
                                 c.height = 1.2f;
                               },
                               0.6f},
                      RestCase{"CylinderScaledAlongY",
                               [](Object& o, Collider& c) {
                                 c.shape = Collider::cylinder;
                                 c.radius = 0.5f;
                                 c.height = 1;
                                 // The scale stretches the height from 1 to 3, which puts the
                                 // centre at 1.5, and leaves the radius alone.
                                 o.setLocalScale(Vec3(1, 3, 1));
                               },
                               1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodiesTest, BodyFollowsItsObjectWhenGameCodeMovesIt) {
  ground();
  Object& crate = dynamicBox("Crate", Vec3(0, 0.5f, 0));
  start();
  run(1);

  // The crate has already been simulated for a second, so its body holds a pose of its own. The
  // new pose has to reach the body before the next result is written back, or the crate would jump
  // to its old place.
  crate.setPose(Vec3(5, 0.5f, 2), quatFromEuler(Vec3(0, 90, 0)));
  step(5);
  EXPECT_NEAR(crate.position().x, 5, 1e-3f) << "not pulled back to where the body was";
  EXPECT_NEAR(crate.position().z, 2, 1e-3f);
  EXPECT_NEAR(crate.position().y, 0.5f, kRestTolerance);
  EXPECT_LT(angleBetween(crate.rotation(), quatFromEuler(Vec3(0, 90, 0))), 0.5f);

  crate.setPosition(Vec3(5, 4, 2));
  run(0.5f);
  EXPECT_LT(crate.position().y, 4 - 0.5f) << "lifted by code, it falls again from there";
}

TEST_F(BodiesTest, BodyFollowsWhenAParentObjectIsMoved) {
  Object& carrier = object("Carrier", Vec3(0));
  Object& crate = object("Crate", Vec3(0, 5, 0), &carrier);
  box(crate, Vec3(1));
  // Without gravity the crate has no motion of its own, so a change in its position can come from
  // the carrier alone.
  body(crate).useGravity = false;
  start();
  step();

  carrier.setPosition(Vec3(10, 0, 0));
  step();
  EXPECT_NEAR(crate.position().x, 10, 1e-3f);
  EXPECT_NEAR(crate.position().y, 5, 1e-3f);
}

// The wall has a collider but no body. Moving it must both add the shape at the new place and
// remove it from the old one, hence the two rays.
TEST_F(BodiesTest, StaticColliderFollowsItsObject) {
  Object& wall = object("Wall", Vec3(0, 0, 0));
  box(wall, Vec3(1, 4, 1));
  start();
  step();

  wall.setPosition(Vec3(10, 0, 0));
  step();
  RaycastHit hit;
  EXPECT_TRUE(world.raycast(Vec3(10, 0, -5), Vec3(0, 0, 1), 10, ~0u, hit));
  // The ray starts at z = -5 and meets the near face of a 1 m thick wall, half a metre before its
  // centre.
  EXPECT_NEAR(hit.point.z, -0.5f, 1e-3f);
  EXPECT_FALSE(world.raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), 10, ~0u, hit)) << "nothing left where it was";

  // A body dropped on it lands on its new place.
  Object& crate = dynamicBox("Crate", Vec3(10, 4, 0));
  run(2);
  // The wall is 4 m tall and centred at y = 0, so its top is at 2 and the crate's centre rests
  // half a metre higher.
  EXPECT_NEAR(crate.position().y, 2.5f, kRestTolerance);
}

TEST_F(BodiesTest, KinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
  ground();
  Object& pusher = dynamicBox("Pusher", Vec3(-2, 0.5f, 0), Vec3(1), 1000);
  RigidBody& pusherBody = *pusher.find<RigidBody>();
  pusherBody.setKinematic(true);
  Object& crate = dynamicBox("Crate", Vec3(0, 0.5f, 0));
  start();
  step();

  for (int i = 1; i <= 60; ++i) {
    // Exactly one move per step, since the velocity is derived from the distance covered in a
    // step: 0.05 m in 0.02 s is 2.5 m/s. The position is computed from i rather than summed up, so
    // rounding does not build up over the 60 moves.
    pusher.setPosition(Vec3(-2 + 0.05f * static_cast<float>(i), 0.5f, 0));
    step();
  }
  EXPECT_NEAR(pusher.position().x, 1, 1e-4f) << "nothing pushes a kinematic body back";
  EXPECT_NEAR(pusher.position().y, 0.5f, 1e-4f) << "nor does gravity move it";
  EXPECT_NEAR(pusherBody.velocity().x, 2.5f, 0.01f) << "its velocity is measured from its moves";
  // The pusher stops with its front face at 1.5, so a crate touching it has its centre at 2. The
  // bound leaves a little room for overlap at the contact.
  EXPECT_GT(crate.position().x, 1.9f) << "the crate was pushed ahead of it";
}

TEST_F(BodiesTest, KinematicSwitchHoldsAndReleasesABody) {
  Object& crate = dynamicBox("Crate", Vec3(0, 5, 0));
  RigidBody& b = *crate.find<RigidBody>();
  // Written as a plain field before start(), while the release below goes through the setter on a
  // running body.
  b.isKinematic = true;
  start();
  run(1);
  EXPECT_NEAR(crate.position().y, 5, 1e-4f);

  b.setKinematic(false);
  run(0.5f);
  EXPECT_LT(crate.position().y, 4.5f);
  // Half a second of free fall at standard gravity reaches about 4.9 m/s. A body that kept some of
  // its held state would be slower.
  EXPECT_LT(b.velocity().y, -4);
}

// Each case sets up a crate above the ground, runs a second and checks it.
struct SettingsCase {
  const char* name;
  // Applied before start(), so these values are there when the body begins to simulate.
  std::function<void(RigidBody&)> setup;
  std::function<void(RigidBody&)> act;  // after the scene starts
  // Called after one simulated second, with the crate having started at (0, 3, 0).
  std::function<void(const Object&, const RigidBody&)> check;
};

class SettingsTest : public PhysicsTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsTest, BodySettingsShapeItsMotion) {
  const SettingsCase& c = GetParam();
  ground();
  Object& crate = dynamicBox("Crate", Vec3(0, 3, 0));
  RigidBody& b = *crate.find<RigidBody>();
  c.setup(b);
  start();
  c.act(b);
  run(1);
  c.check(crate, b);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsTest,
    ::testing::Values(
        SettingsCase{"NoGravity", [](RigidBody& b) { b.useGravity = false; }, [](RigidBody&) {},
                     [](const Object& o, const RigidBody&) { EXPECT_NEAR(o.position().y, 3, 1e-4f); }},
        SettingsCase{"GravityTurnedOffInFlight", [](RigidBody&) {},
                     [](RigidBody& b) {
                       b.setVelocity(Vec3(0, 1, 0));
                       // A field written in flight has to take effect from the next step. Rising
                       // at 1 m/s for one second without gravity takes the crate from 3 to 4.
                       b.useGravity = false;
                     },
                     [](const Object& o, const RigidBody&) { EXPECT_NEAR(o.position().y, 4, 1e-3f); }},
        SettingsCase{"FrozenHeight", [](RigidBody& b) { b.freezePosition = RigidBody::axisY; },
                     [](RigidBody& b) { b.addForce(Vec3(2, 0, 0), RigidBody::ForceMode::velocityChange); },
                     [](const Object& o, const RigidBody&) {
                       EXPECT_NEAR(o.position().y, 3, 1e-4f);
                       EXPECT_NEAR(o.position().x, 2, 0.01f) << "the other axes still move";
                     }},
        SettingsCase{"FrozenX", [](RigidBody& b) { b.freezePosition = RigidBody::axisX; },
                     [](RigidBody& b) { b.addForce(Vec3(2, 0, 2), RigidBody::ForceMode::velocityChange); },
                     [](const Object& o, const RigidBody&) {
                       EXPECT_NEAR(o.position().x, 0, 1e-4f);
                       // The crate is not frozen in height, so it falls and then rubs along the
                       // ground. Of the 2 m it would cover freely, it makes about 1.4 m in the
                       // air; the bound allows for friction after that.
                       EXPECT_GT(o.position().z, 1.2f);
                     }},
        SettingsCase{"FrozenRotation",
                     [](RigidBody& b) { b.freezeRotation = RigidBody::axisX | RigidBody::axisZ; },
                     [](RigidBody& b) {
                       // An off-centre push that would tip it over.
                       b.addForceAtPosition(Vec3(3, 0, 0), b.object().position() + Vec3(0, 0.5f, 0.5f),
                                            RigidBody::ForceMode::impulse);
                     },
                     [](const Object& o, const RigidBody&) {
                       // The offset (0, 0.5, 0.5) crossed with the push (3, 0, 0) gives a turning
                       // impulse of (0, 1.5, -1.5). The Z part would tip the crate and is frozen;
                       // the Y part may still spin it, which leaves its up axis unchanged.
                       const Vec3 up = o.up();
                       EXPECT_NEAR(up.y, 1, 1e-4f) << "it stays upright";
                     }},
        SettingsCase{"Drag",
                     [](RigidBody& b) {
                       b.useGravity = false;
                       b.drag = 1;
                     },
                     [](RigidBody& b) { b.setVelocity(Vec3(10, 0, 0)); },
                     [](const Object&, const RigidBody& b) {
                       // The exact value is 3.68. Damping by a factor of 0.98 in each of 50 steps
                       // would give 3.64, so the tolerance accepts either way of applying the
                       // drag.
                       EXPECT_NEAR(b.velocity().x, 10 * std::exp(-1.0f), 0.1f)
                           << "drag d keeps e^-d a second";
                     }},
        SettingsCase{"NoDrag",
                     [](RigidBody& b) {
                       b.useGravity = false;
                       b.drag = 0;
                     },
                     [](RigidBody& b) { b.setVelocity(Vec3(10, 0, 0)); },
                     [](const Object& o, const RigidBody& b) {
                       EXPECT_NEAR(b.velocity().x, 10, 1e-3f);
                       EXPECT_NEAR(o.position().x, 10, 0.01f);
                       EXPECT_NEAR(b.forwardSpeed(), 0, 1e-3f) << "it moves sideways to its forward axis";
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// One step after each kind of push on a 2 kg body without gravity.
struct ForceCase {
  const char* name;
  // Selects both the call and the reading: a torque about Y read as angular velocity, or a force
  // along X read as linear velocity.
  bool torque;
  RigidBody::ForceMode mode;
  // A force of 10 acts on 2 kg for one 0.02 s step and adds 0.1, while an impulse of 10 adds 5 at
  // once. Acceleration and velocity change ignore the mass, giving 0.2 and 10. A torque impulse is
  // divided by the inertia of 1/3 instead, giving 30.
  float expected;  // the velocity (or, for torque, angular velocity) along the push
};

class ForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceTest, ForceModesChangeVelocityAsTheyShould) {
  const ForceCase& c = GetParam();
  Object& crate = dynamicBox("Crate", Vec3(0, 3, 0), Vec3(1), 2);
  RigidBody& b = *crate.find<RigidBody>();
  b.useGravity = false;
  // Angular drag would slow the spin between the two readings and break the second comparison for
  // the torque cases.
  b.angularDrag = 0;
  start();
  if (c.torque)
    b.addTorque(Vec3(0, 10, 0), c.mode);
  else
    b.addForce(Vec3(10, 0, 0), c.mode);
  step();
  // Reads the body anew on each call, so the same expression serves after the first and after the
  // second step.
  const auto along = [&] { return c.torque ? b.angularVelocity().y : b.velocity().x; };
  EXPECT_NEAR(along(), c.expected, c.expected * 0.01f);
  step();
  EXPECT_NEAR(along(), c.expected, c.expected * 0.01f) << "a force lasts one step; nothing else changes it";
}

// A 1 m cube of 2 kg has an inertia of 2/6 about each axis.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceTest,
    ::testing::Values(ForceCase{"Force", false, RigidBody::ForceMode::force, 10 / 2.0f * 0.02f},
                      ForceCase{"Acceleration", false, RigidBody::ForceMode::acceleration, 10 * 0.02f},
                      ForceCase{"Impulse", false, RigidBody::ForceMode::impulse, 10 / 2.0f},
                      ForceCase{"VelocityChange", false, RigidBody::ForceMode::velocityChange, 10},
                      ForceCase{"TorqueImpulse", true, RigidBody::ForceMode::impulse, 10 * 3.0f},
                      ForceCase{"TorqueAcceleration", true, RigidBody::ForceMode::acceleration, 10 * 0.02f},
                      ForceCase{"TorqueVelocityChange", true, RigidBody::ForceMode::velocityChange, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodiesTest, ForceAwayFromTheCentreOfMassTurnsTheBody) {
  Object& crate = dynamicBox("Crate", Vec3(0, 3, 0));
  RigidBody& b = *crate.find<RigidBody>();
  b.useGravity = false;
  start();
  // The point is in world space, 1 m to the +X side of the centre. The lever (1, 0, 0) crossed
  // with (0, 0, 1) is (0, -1, 0), a negative turn about Y. The linear velocity is the same as for
  // a push through the centre.
  b.addForceAtPosition(Vec3(0, 0, 1), Vec3(1, 3, 0), RigidBody::ForceMode::impulse);
  step();
  EXPECT_NEAR(b.velocity().z, 1, 1e-3f);
  EXPECT_LT(b.angularVelocity().y, -0.5f) << "a push on the +X side towards +Z turns it to the left";
}

TEST_F(BodiesTest, BodyTurnsAboutItsCentreOfMass) {
  Object& crate = dynamicBox("Crate", Vec3(0, 3, 0));
  RigidBody& b = *crate.find<RigidBody>();
  b.useGravity = false;
  b.angularDrag = 0;
  // Given in the object's local space, so the turning point lies at (1, 3, 0) in the world. Half a
  // turn about it carries the origin from x = 0 to x = 2.
  b.setCenterOfMass(Vec3(1, 0, 0));
  start();
  b.setAngularVelocity(Vec3(0, glm::pi<float>(), 0));
  run(1);  // half a turn

  EXPECT_NEAR(glm::distance(crate.transformPoint(Vec3(1, 0, 0)), Vec3(1, 3, 0)), 0, 0.01f)
      << "the centre of mass stays put";
  EXPECT_NEAR(glm::distance(crate.position(), Vec3(2, 3, 0)), 0, 0.02f) << "the origin swings round it";
}

TEST_F(BodiesTest, CentreOfMassMovesUnderTheObjectLive) {
  Object& crate = dynamicBox("Crate", Vec3(0, 3, 0));
  RigidBody& b = *crate.find<RigidBody>();
  b.useGravity = false;
  b.angularDrag = 0;
  start();
  step();

  // Bullet keeps a body's transform at its centre of mass, so a new centre shifts that transform
  // against the object. The offset has to be compensated in the same step, or the object would
  // jump by 2 m.
  b.centerOfMass = Vec3(0, 0, 2);
  step();
  EXPECT_NEAR(glm::distance(crate.position(), Vec3(0, 3, 0)), 0, 1e-4f)
      << "moving the centre does not move the object";
  b.setAngularVelocity(Vec3(glm::pi<float>(), 0, 0));
  run(1);
  // The spin is about X, through the new centre at (0, 3, 2). That point has to stay put while the
  // object's origin swings round it.
  EXPECT_NEAR(glm::distance(crate.transformPoint(Vec3(0, 0, 2)), Vec3(0, 3, 2)), 0, 0.02f);
}

// Colliders on a body's object and its children make one compound body,
// whichever of them is enabled first.
class CompoundTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CompoundTest, CollidersUnderOneBodyMoveAsOne) {
  const bool bodyFirst = GetParam();
  ground();
  Object& crane = object("Crane", Vec3(0, 4, 0));
  // Positions are given in world space even with a parent: the foot hangs 1 m below the crane and
  // the arm sits 1 m above it.
  Object& foot = object("Foot", Vec3(0, 3, 0), &crane);
  Object& arm = object("Arm", Vec3(2, 5, 0), &crane);
  if (bodyFirst) body(crane, 100);
  box(crane, Vec3(1));
  box(foot, Vec3(2, 1, 2));
  box(arm, Vec3(3, 0.5f, 0.5f));
  // Here the three colliders exist before there is a body, and adding it has to gather them from
  // the object and its children. In the other order each collider must find the body as it is
  // added.
  if (!bodyFirst) body(crane, 100);
  start();

  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_EQ(foot.find<Collider>()->body(), crane.find<RigidBody>());
  EXPECT_EQ(arm.find<Collider>()->body(), crane.find<RigidBody>());
  run(3);
  EXPECT_NEAR(foot.position().y, 0.5f, kRestTolerance) << "it stands on its lowest collider";
  // The foot is 1 m high and rests with its centre at 0.5. The crane keeps its 1 m distance above
  // that, and the arm another metre.
  EXPECT_NEAR(crane.position().y, 1.5f, kRestTolerance);
  EXPECT_NEAR(arm.position().y, 2.5f, kRestTolerance) << "the children keep their places on the body";

  RaycastHit hit;
  // At x = 3 the ray passes clear of the crane and the foot, which end at 0.5 and 1. The arm
  // reaches from 0.5 to 3.5 and is the first thing below.
  ASSERT_TRUE(world.raycast(Vec3(3, 10, 0), Vec3(0, -1, 0), 20, ~0u, hit));
  EXPECT_EQ(hit.collider, arm.find<Collider>()) << "a ray names the child it hit";
}

INSTANTIATE_TEST_SUITE_P(Order, CompoundTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BodyFirst" : "CollidersFirst"; });

TEST_F(BodiesTest, BodyAddedLaterTakesOverStaticColliders) {
  ground();
  Object& crate = object("Crate", Vec3(0, 3, 0));
  box(crate, Vec3(1));
  start();
  run(1);
  EXPECT_NEAR(crate.position().y, 3, 1e-4f);
  EXPECT_EQ(crate.find<Collider>()->body(), nullptr);

  // Added while the scene runs. The collider was static until now and has to move over to the new
  // body, or the crate would go on hanging at 3.
  body(crate);
  run(2);
  EXPECT_NEAR(crate.position().y, 0.5f, kRestTolerance);
}

TEST_F(BodiesTest, DisabledBodyLeavesItsCollidersStatic) {
  ground();
  Object& shelf = dynamicBox("Shelf", Vec3(0, 3, 0), Vec3(4, 0.5f, 4));
  start();
  step();

  // Disabling removes the body from the count, but the collider has to stay in the world as a
  // static one at the pose reached so far. The shelf has already fallen for one step, which is why
  // its height is checked slightly below 3.
  shelf.find<RigidBody>()->setEnabled(false);
  EXPECT_EQ(world.bodyCount(), 0u);
  Object& crate = dynamicBox("Crate", Vec3(0, 5, 0));
  run(2);
  EXPECT_NEAR(shelf.position().y, 2.98f, 0.03f) << "the shelf stays where it was";
  // The shelf is 0.5 m thick, so its top is at 3.25, and half the crate's height comes on top of
  // that.
  EXPECT_NEAR(crate.position().y, 3.25f + 0.5f, kRestTolerance) << "and still holds things up";

  shelf.find<RigidBody>()->setEnabled(true);
  run(2);
  EXPECT_NEAR(shelf.position().y, 0.25f, kRestTolerance) << "a body again, it falls";
}

TEST_F(BodiesTest, RestingBodyFallsAsleepAndWakesWhenPushed) {
  ground();
  Object& crate = dynamicBox("Crate", Vec3(0, 0.5f, 0));
  RigidBody& b = *crate.find<RigidBody>();
  start();
  // By default Bullet lets a body sleep after two seconds of near rest, so four seconds leave time
  // for it to settle first.
  run(4);
  EXPECT_TRUE(b.sleeping());

  b.wakeUp();
  EXPECT_FALSE(b.sleeping());
  run(4);
  ASSERT_TRUE(b.sleeping());
  // Bullet does not move a sleeping body, so the push has to wake it as well. Without that the new
  // velocity would have no effect on the crate's position.
  b.addForce(Vec3(0, 0, 3), RigidBody::ForceMode::velocityChange);
  EXPECT_FALSE(b.sleeping());
  step();
  EXPECT_GT(b.forwardSpeed(), 2) << "it slides along its forward axis";
  run(0.5f);
  EXPECT_GT(crate.position().z, 0.5f);
}

// Bad numbers are clamped with one warning, and the body still behaves.
struct BadSettingCase {
  const char* name;
  // Called before start(), so the bad value is already in place when the scene begins to run.
  std::function<void(Collider&, RigidBody&)> spoil;
};

class BadSettingTest : public PhysicsTest, public ::testing::WithParamInterface<BadSettingCase> {};

TEST_P(BadSettingTest, ClampedWithOneWarning) {
  ground();
  Object& crate = dynamicBox("Crate", Vec3(0, 2, 0));
  GetParam().spoil(*crate.find<Collider>(), *crate.find<RigidBody>());
  start();
  run(2);
  // Counted after two seconds of stepping, so a warning repeated on each step would fail here.
  EXPECT_EQ(logLines(LogLevel::warning), 1);
  EXPECT_TRUE(std::isfinite(crate.position().y));
  // Bullet treats a mass of 0 as a static body. Passed on as it is, that value would leave the
  // crate hanging at 2.
  EXPECT_LT(crate.position().y, 2) << "it still falls";
  // The bound lies just below the ground rather than at half a metre, because a size or radius
  // clamped to something small lets the centre rest close to 0.
  EXPECT_GT(crate.position().y, -0.1f) << "and the ground still holds it";
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadSettingTest,
    ::testing::Values(
        BadSettingCase{"ZeroMass", [](Collider&, RigidBody& b) { b.mass = 0; }},
        BadSettingCase{"NegativeMass", [](Collider&, RigidBody& b) { b.mass = -5; }},
        BadSettingCase{"ZeroSize", [](Collider& c, RigidBody&) { c.size = Vec3(1, 0, 1); }},
        BadSettingCase{"NegativeSize", [](Collider& c, RigidBody&) { c.size = Vec3(-1, 1, 1); }},
        BadSettingCase{"NegativeRadius",
                       [](Collider& c, RigidBody&) {
                         c.shape = Collider::sphere;
                         c.radius = -1;
                       }},
        BadSettingCase{"ZeroScale", [](Collider& c, RigidBody&) { c.object().setLocalScale(Vec3(1, 1, 0)); }},
        BadSettingCase{"UnknownShape", [](Collider& c, RigidBody&) { c.shape = 9; }},
        BadSettingCase{"NotANumberSize",
                       [](Collider& c, RigidBody&) { c.size.x = std::numeric_limits<float>::quiet_NaN(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodiesTest, NotANumberPoseDoesNotPoisonTheWorld) {
  ground();
  Object& lost = dynamicBox("Lost", Vec3(0, 2, 0));
  Object& other = dynamicBox("Other", Vec3(3, 2, 0));
  Object& wall = object("Wall", Vec3(-3, 0, 0));
  box(wall, Vec3(1));
  start();
  step();

  const float nan = std::numeric_limits<float>::quiet_NaN();
  lost.setPosition(Vec3(nan, 2, 0));
  wall.setPosition(Vec3(nan));
  lost.find<RigidBody>()->setVelocity(Vec3(nan));
  lost.find<RigidBody>()->addForce(Vec3(0, nan, 0));
  // Gravity acts on both falling boxes, so they reach the ground below only if this value is
  // turned down and the previous gravity stays in force.
  world.setGravity(Vec3(nan));
  run(2);

  // The count is exact: the bad velocity, force and gravity add no warnings of their own, and
  // neither does stepping on for two seconds.
  EXPECT_EQ(logLines(LogLevel::warning), 2) << "one warning for each object";
  EXPECT_NEAR(other.position().y, 0.5f, kRestTolerance) << "the rest of the world goes on";
  EXPECT_TRUE(std::isfinite(lost.position().x)) << "the body kept its last good pose";
  // The box keeps simulating from its last good pose and lands, so it is neither frozen nor
  // removed. Its object's bad position is overwritten by the body's pose.
  EXPECT_NEAR(lost.position().y, 0.5f, kRestTolerance);
  RaycastHit hit;
  EXPECT_TRUE(world.raycast(Vec3(-3, 0, -5), Vec3(0, 0, 1), 10, ~0u, hit)) << "the wall stays where it was";
}

TEST_F(BodiesTest, ComponentsWithoutAWorldDoNothing) {
  // The last entry is null where the physics world would go. The scene is separate from the
  // fixture's own, so it is started and flushed by hand below.
  Scene bare{Scene::Context{&registry, &time, &log, nullptr}};
  Object& crate = bare.createObject("Crate");
  box(crate, Vec3(1));
  RigidBody& b = body(crate);
  bare.start();
  b.setVelocity(Vec3(1, 0, 0));
  b.addForce(Vec3(1, 0, 0));
  // The velocity set above is not remembered: with no body in a world behind it, the component
  // reads as zero and awake.
  EXPECT_EQ(b.velocity(), Vec3(0));
  EXPECT_FALSE(b.sleeping());
  EXPECT_EQ(crate.find<Collider>()->body(), nullptr);
  // Takes the components through their removal without a world too, while the bare scene still
  // exists.
  crate.destroy();
  bare.flushDestroys();
}

}  // namespace
}  // namespace physicstest

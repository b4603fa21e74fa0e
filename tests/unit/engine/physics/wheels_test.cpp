#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace physicstest {
namespace {

constexpr float kRadius = 0.4f;

// A 1.2 t truck, 2 m by 4 m, on four wheels mounted 0.3 m under its middle.
class WheelsTest : public PhysicsTest {
 protected:
  void build(Vec3 at = Vec3(0, 1.2f, 0)) {
    truck = &object("Truck", at);
    box(*truck, Vec3(2, 0.6f, 4));
    truckBody = &body(*truck, 1200);
    // The order is front left, front right, rear left, rear right. steer() relies on the first two
    // being the front pair, and tests use index 2 as an unsteered wheel.
    const std::array<Vec3, 4> mounts{Vec3(-0.9f, -0.3f, 1.4f), Vec3(0.9f, -0.3f, 1.4f),
                                     Vec3(-0.9f, -0.3f, -1.4f), Vec3(0.9f, -0.3f, -1.4f)};
    const std::array<const char*, 4> names{"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    for (std::size_t i = 0; i < 4; ++i) {
      // Positions are given in world space even with a parent, hence the added chassis position.
      Object& o = object(names[i], at + mounts[i], truck);
      wheels[i] = &o.addComponent<Wheel>();
      wheels[i]->radius = kRadius;
    }
  }
  void drive(float torque, float brake = 0) {
    for (Wheel* w : wheels) {
      w->motorTorque = torque;
      w->brakeTorque = brake;
    }
  }
  void steer(float degrees) {
    wheels[0]->steerAngle = degrees;
    wheels[1]->steerAngle = degrees;
  }
  int grounded() const {
    int n = 0;
    for (const Wheel* w : wheels) n += w->grounded();
    return n;
  }

  Object* truck = nullptr;
  RigidBody* truckBody = nullptr;
  std::array<Wheel*, 4> wheels{};
};

TEST_F(WheelsTest, TruckSettlesOnItsSuspension) {
  ground();
  build();
  start();
  run(3);
  EXPECT_EQ(grounded(), 4);
  // Each spring holds a quarter of the weight: it gives g / (4 * 30) m.
  const float sag = 9.81f / (4 * 30);
  // From the ground up: the wheel's radius, the spring's 0.3 m less its sag, then the 0.3 m from
  // mount to middle. With a sag of 9.81 / 120 = 0.082 m that is about 0.918 m.
  EXPECT_NEAR(truck->position().y, kRadius + 0.3f - sag + 0.3f, 0.03f);
  EXPECT_LT(glm::length(truckBody->velocity()), 0.01f);
  for (const Wheel* w : wheels)
    EXPECT_NEAR(w->object().position().y, kRadius, 0.01f) << "wheels sit on the ground";
  EXPECT_NEAR(wheels[0]->object().position().x, -0.9f, 1e-3f);
  EXPECT_NEAR(wheels[0]->object().position().z, 1.4f, 1e-3f);
}

TEST_F(WheelsTest, MotorDrivesForwardAndBrakeStops) {
  ground();
  build();
  start();
  run(1);

  drive(600);
  run(3);
  const float speed = truckBody->forwardSpeed();
  EXPECT_GT(speed, 2);
  EXPECT_GT(truck->position().z, 2);
  EXPECT_NEAR(truck->position().x, 0, 0.05f) << "it goes straight";
  const float expectedRpm = speed / (2 * glm::pi<float>() * kRadius) * 60;
  for (const Wheel* w : wheels) EXPECT_NEAR(w->rpm(), expectedRpm, expectedRpm * 0.05f);

  drive(0, 1500);
  run(3);
  EXPECT_LT(std::abs(truckBody->forwardSpeed()), 0.1f);
  EXPECT_GT(truck->up().y, 0.99f) << "it stops on its wheels";
  EXPECT_LT(std::abs(wheels[0]->rpm()), 3);
  const float stoppedAt = truck->position().z;
  run(1);
  EXPECT_NEAR(truck->position().z, stoppedAt, 0.02f) << "and it stays stopped";
  // At rest the wheels stand: no creep of their turn from contact noise.
  const Quat standing = wheels[0]->object().rotation();
  run(2);
  EXPECT_LT(glm::angle(standing * glm::inverse(wheels[0]->object().rotation())), 1e-4f);
}

TEST_F(WheelsTest, BrakeWinsOverTheMotor) {
  ground();
  build();
  start();
  run(1);
  // Both torques act at once, and the truck must stay where it is.
  drive(600, 1500);
  run(2);
  EXPECT_LT(std::abs(truckBody->forwardSpeed()), 0.1f);
}

TEST_F(WheelsTest, NegativeTorqueReverses) {
  ground();
  build();
  start();
  run(1);
  drive(-600);
  run(2);
  EXPECT_LT(truckBody->forwardSpeed(), -1);
  EXPECT_LT(wheels[2]->rpm(), 0);
}

TEST_F(WheelsTest, PositiveSteeringTurnsRight) {
  ground();
  build();
  start();
  run(1);
  steer(20);
  drive(600);
  run(2);
  EXPECT_GT(truck->position().x, 1) << "towards +X when facing +Z";
  EXPECT_GT(truck->forward().x, 0.2f);

  // The front wheels' objects are turned by the steering against the
  // chassis: their axles, which the spin leaves alone, show it.
  const auto steering = [&](const Wheel& w) {
    // The conjugate of a unit rotation is its inverse, so this is the wheel's right axis seen from
    // the chassis. A yaw of 20 degrees turns (1, 0, 0) into (0.94, 0, -0.34), and atan2(0.34,
    // 0.94) gives 20 back.
    const Vec3 axle = glm::conjugate(truck->rotation()) * w.object().right();
    return glm::degrees(std::atan2(-axle.z, axle.x));
  };
  EXPECT_NEAR(steering(*wheels[0]), 20, 0.5f);
  EXPECT_NEAR(steering(*wheels[1]), 20, 0.5f);
  EXPECT_NEAR(steering(*wheels[2]), 0, 0.5f);
}

TEST_F(WheelsTest, WheelObjectsSpinAboutTheirAxle) {
  ground();
  build();
  start();
  run(1);
  drive(600);
  run(1);
  // A rear wheel, so no steering mixes into the turn measured between two steps.
  const Object& wheel = wheels[2]->object();
  const Quat before = glm::conjugate(truck->rotation()) * wheel.rotation();
  step();
  const Quat after = glm::conjugate(truck->rotation()) * wheel.rotation();
  const Quat turn = after * glm::conjugate(before);
  const float degrees = glm::degrees(glm::angle(turn));
  const Vec3 axis = glm::axis(turn);
  // Rolling without slip turns a wheel by distance over radius, in radians.
  const float expected = glm::degrees(truckBody->forwardSpeed() * kStep / kRadius);
  EXPECT_NEAR(degrees, expected, expected * 0.1f);
  // A positive turn about +X carries +Y towards +Z, which is the top moving forward.
  EXPECT_NEAR(axis.x, 1, 0.01f) << "rolling forward turns the top of the wheel forward";
}

// The wheels' rays meet only what the chassis layer collides with.
class WheelLayerTest : public WheelsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WheelLayerTest, SuspensionRaysHonourTheCollisionMatrix) {
  const bool collide = GetParam();
  ground().setLayer(5);
  build();
  truck->setLayer(6);
  world.setLayersCollide(5, 6, collide);
  start();
  run(1);
  if (collide) {
    EXPECT_EQ(grounded(), 4);
    EXPECT_GT(truck->position().y, 0.5f);
  } else {
    EXPECT_EQ(grounded(), 0);
    // One second of free fall from 1.2 m ends near -3.7, so -1 leaves ample room.
    EXPECT_LT(truck->position().y, -1) << "nothing holds it up";
  }
}

INSTANTIATE_TEST_SUITE_P(Matrix, WheelLayerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Collide" : "Apart"; });

TEST_F(WheelsTest, WheelsRollOverOtherBodiesButNotTheirOwnChassis) {
  ground();
  build();
  // A collider on the chassis reaching below the mounts: the rays start inside it.
  Object& skirt = object("Skirt", Vec3(0, 0.9f, 0), truck);
  // The skirt spans y = 0.8 to 1.0 and the mounts sit at 0.9. Were the truck lying on the skirt,
  // its middle would be at about 0.4, far below the 0.8 checked at the end.
  box(skirt, Vec3(2.2f, 0.2f, 4.2f));
  start();
  run(2);
  EXPECT_EQ(grounded(), 4);
  EXPECT_GT(truck->position().y, 0.8f);
}

TEST_F(WheelsTest, RemovedWheelGoesBackToItsMountAndTheRestCarryOn) {
  ground();
  build();
  start();
  run(2);
  Object& rearLeft = wheels[2]->object();
  const Vec3 mountLocal(-0.9f, -0.3f, -1.4f);
  ASSERT_GT(glm::distance(rearLeft.localPosition(), mountLocal), 0.05f) << "it hangs on its spring";

  wheels[2]->setEnabled(false);
  // Checked before any step: disabling puts the object back at once. While in use it hung about
  // 0.3 - 0.08 = 0.22 m lower.
  EXPECT_NEAR(glm::distance(rearLeft.localPosition(), mountLocal), 0, 1e-4f);
  EXPECT_FALSE(wheels[2]->grounded());
  run(0.5f);
  EXPECT_FALSE(wheels[2]->grounded());

  wheels[2]->setEnabled(true);
  run(1);
  EXPECT_EQ(grounded(), 4);
  EXPECT_NEAR(rearLeft.position().y, kRadius, 0.02f);
}

TEST_F(WheelsTest, KinematicChassisHasNoSuspension) {
  ground();
  build();
  truckBody->isKinematic = true;
  start();
  run(1);
  EXPECT_EQ(grounded(), 0);
  EXPECT_NEAR(truck->position().y, 1.2f, 1e-4f);

  // Handing the running chassis back to the simulation must bring the suspension to life without a
  // restart.
  truckBody->setKinematic(false);
  run(2);
  EXPECT_EQ(grounded(), 4);
}

// On a 4 degree slope, nose uphill. The brake's impulses only stop the
// wheels' contacts before each step, so the pull downhill that the step then
// applies would move a braked truck on by a centimetre a second; a resting
// truck that nothing drives sleeps instead and stands.
class SlopeTest : public WheelsTest {
 protected:
  void SetUp() override {
    Object& slope = ground("Slope");
    slope.setEuler(Vec3(-kDegrees, 0, 0));
    build(Vec3(0, 1.2f, 0));
    truck->setEuler(Vec3(-kDegrees, 0, 0));
  }
  // Braked, and left to settle and rest.
  Vec3 park() {
    start();
    drive(0, 1500);
    run(4);
    return truck->position();
  }
  static constexpr float kDegrees = 4;
};

TEST_F(SlopeTest, ABrakedTruckStandsStill) {
  const Vec3 parked = park();
  run(20);
  EXPECT_LT(glm::distance(truck->position(), parked), 0.005f);
}

TEST_F(SlopeTest, ALetOffBrakeRollsItDownhillAndTheMotorDrivesItUp) {
  const Vec3 parked = park();
  drive(0, 0);
  run(2);
  EXPECT_LT(truck->position().z, parked.z - 0.5f) << "downhill, backwards";

  drive(0, 1500);
  run(4);
  const Vec3 stopped = truck->position();
  drive(900);
  run(2);
  EXPECT_GT(truck->position().z, stopped.z + 1) << "uphill under its motor";
}

TEST_F(SlopeTest, AKnockWakesItAndItStandsAgain) {
  // A weightless crate floating before the truck's nose, thrown at it once it rests.
  Object& crate = dynamicBox("Crate", Vec3(0, 1.05f, 6), Vec3(1.2f), 300);
  crate.find<RigidBody>()->useGravity = false;
  const Vec3 parked = park();
  crate.find<RigidBody>()->setVelocity(Vec3(0, 0, -4));
  run(2);
  const Vec3 knocked = truck->position();
  EXPECT_LT(crate.position().z, 4) << "it hit and bounced off";
  EXPECT_GT(glm::distance(knocked, parked), 0.002f) << "the knock reached the truck";
  EXPECT_LT(glm::distance(knocked, parked), 0.2f);
  run(4);
  const Vec3 settled = truck->position();
  EXPECT_LT(glm::distance(settled, parked), 0.2f);
  run(20);
  EXPECT_LT(glm::distance(truck->position(), settled), 0.005f) << "and it rests again";
}

}  // namespace
}  // namespace physicstest

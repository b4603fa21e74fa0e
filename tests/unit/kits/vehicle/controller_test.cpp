// VehicleController: what it asks of the wheels each fixed step, and how a
// vehicle built from the kit drives in the physics world.

#include <cmath>

#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

// Sets inputs on a VehicleController, runs fixed steps and reads back the torque, brake and steer
// values left on its wheels. ControllerTest's truck has no body, so those values can be checked as
// plain numbers; DrivingTest adds a body and a floor and judges where the truck goes. Inputs stay
// on the controller until changed, so a test sets them, then calls frames() or seconds() before it
// looks. The engine has to be running before drive torque appears.
class ControllerTest : public VehicleTest {
 protected:
  Vehicle v = addVehicle("Truck");
  Wheel& frontLeft() { return *v.wheels[0]; }
  Wheel& rearLeft() { return *v.wheels[2]; }
};

TEST_F(ControllerTest, DriveWheelsShareEngineTorqueThroughTheGear) {
  ASSERT_TRUE(v.engine->start());
  const float finalDrive = v.transmission->finalDrive;
  struct Case {
    std::int32_t gear;
    float throttle;
    float perWheel;
  };
  // 900 N·m through the gear ratio, split over two drive wheels.
  for (const Case& c : std::vector<Case>{{1, 1, 900 * 4.5f * finalDrive / 2},
                                         {1, 0.5f, 450 * 4.5f * finalDrive / 2},
                                         {5, 1, 900 * 1.0f * finalDrive / 2},
                                         {-1, 1, -900 * 4.0f * finalDrive / 2},
                                         {0, 1, 0}}) {
    // An instant shift has no pause without drive, so one step is enough. First gear at full
    // throttle gives each rear wheel 900 * 4.5 * finalDrive / 2, which is 2025 * finalDrive. In
    // reverse the throttle stays positive and the ratio brings the minus sign.
    v.transmission->shiftIntoInstantly(c.gear);
    v.controller->throttle = c.throttle;
    frames(1);
    EXPECT_FLOAT_EQ(rearLeft().motorTorque, c.perWheel) << "gear " << c.gear << " throttle " << c.throttle;
    EXPECT_FLOAT_EQ(v.wheels[3]->motorTorque, c.perWheel);
    EXPECT_EQ(frontLeft().motorTorque, 0);
  }
}

TEST_F(ControllerTest, NoDriveWhileStoppedOrShifting) {
  v.controller->throttle = 1;
  frames(1);
  EXPECT_EQ(rearLeft().motorTorque, 0);

  ASSERT_TRUE(v.engine->start());
  // Unlike shiftIntoInstantly(), this shift takes time, and the drive wheels get no torque until
  // it ends, within the next 25 frames.
  v.transmission->shiftInto(2);
  frames(1);
  EXPECT_EQ(rearLeft().motorTorque, 0);
  seconds(0.5f);
  EXPECT_GT(rearLeft().motorTorque, 0);
}

TEST_F(ControllerTest, BrakeActsOnEveryWheel) {
  v.controller->brake = 0.5f;
  // With the throttle open and the engine stopped there is no engine braking, so the rear wheels
  // must read the same 3000 as the front ones: half of the full 6000.
  v.controller->throttle = 1;
  frames(1);
  for (Wheel* wheel : v.wheels) EXPECT_FLOAT_EQ(wheel->brakeTorque, 3000);
  v.controller->brake = 0;
  frames(1);
  for (Wheel* wheel : v.wheels) EXPECT_EQ(wheel->brakeTorque, 0);
}

TEST_F(ControllerTest, AParkedVehicleHoldsEveryWheelAndDrivesNone) {
  ASSERT_TRUE(v.engine->start());
  // The parking brake holds with the same torque as a full foot brake, and it overrides an open
  // throttle.
  v.controller->parkingBrake = true;
  v.controller->throttle = 1;
  frames(1);
  for (Wheel* wheel : v.wheels) {
    EXPECT_FLOAT_EQ(wheel->brakeTorque, 6000);
    EXPECT_EQ(wheel->motorTorque, 0);
  }
  v.controller->parkingBrake = false;
  frames(1);
  for (Wheel* wheel : {v.wheels[0], v.wheels[1]}) EXPECT_EQ(wheel->brakeTorque, 0);
}

TEST_F(ControllerTest, ClosedThrottleInGearBrakesTheDriveWheelsALittle) {
  ASSERT_TRUE(v.engine->start());
  v.controller->brake = 1;
  frames(1);
  // Engine braking adds to the foot brake instead of replacing it, and reaches only the drive
  // wheels.
  EXPECT_FLOAT_EQ(rearLeft().brakeTorque, 6000 + v.controller->engineBrakeTorque);
  EXPECT_FLOAT_EQ(frontLeft().brakeTorque, 6000);

  v.controller->brake = 0;
  frames(1);
  EXPECT_FLOAT_EQ(rearLeft().brakeTorque, v.controller->engineBrakeTorque);
  EXPECT_EQ(frontLeft().brakeTorque, 0);

  // Not with the throttle open, nor in neutral, nor with the engine off.
  v.controller->throttle = 0.2f;
  frames(1);
  EXPECT_EQ(rearLeft().brakeTorque, 0);
  v.controller->throttle = 0;
  // The throttle is closed again first, so neutral alone accounts for the zero.
  v.transmission->shiftIntoInstantly(0);
  frames(1);
  EXPECT_EQ(rearLeft().brakeTorque, 0);
  // Back in gear, so that the stopped engine is the only thing left to prevent engine braking.
  v.transmission->shiftIntoInstantly(1);
  v.engine->stop();
  frames(1);
  EXPECT_EQ(rearLeft().brakeTorque, 0);
}

TEST_F(ControllerTest, SteeringTurnsOnlyTheSteerWheels) {
  struct Case {
    float steering, angle;
  };
  // maxSteerAngle 32; inputs beyond full lock clamp.
  for (const Case& c : std::vector<Case>{{0, 0}, {1, 32}, {-0.5f, -16}, {3, 32}, {-3, -32}}) {
    // One step goes from 32 straight to -32 in the last two rows, so the angle follows the input
    // without a turning rate.
    v.controller->steering = c.steering;
    frames(1);
    EXPECT_FLOAT_EQ(frontLeft().steerAngle, c.angle) << c.steering;
    EXPECT_FLOAT_EQ(v.wheels[1]->steerAngle, c.angle);
    EXPECT_EQ(rearLeft().steerAngle, 0);
  }
}

TEST_F(ControllerTest, EmptyOrMissingPartsDoNotBreakTheStep) {
  Object& bare = scene.createObject("Bare");
  auto& controller = bare.addComponent<VehicleController>();
  // Null entries in the wheel lists, and no engine or body beside the controller: the step has to
  // pass over them even with the throttle open.
  controller.driveWheels = {nullptr};
  controller.steerWheels = {nullptr};
  controller.throttle = 1;
  frames(1);
  EXPECT_EQ(controller.speed(), 0);
  EXPECT_EQ(controller.body(), nullptr);
  EXPECT_EQ(controller.engine(), nullptr);
}

// --- Driving in the physics world -------------------------------------------------

class DrivingTest : public VehicleTest {
 protected:
  DrivingTest() { addGround(); }
  // The wheel centres start at y = 0.7 with a radius of 0.4, so the truck begins clear of the
  // floor.
  Vehicle v = addVehicle("Truck", Vec3(0, 1, 0), true);

  // Lets the vehicle settle on its wheels, engine running.
  void settle() {
    seconds(1);
    ASSERT_TRUE(v.engine->start());
  }
};

TEST_F(DrivingTest, FirstGearDrivesForward) {
  settle();
  const Vec3 start = v.root->position();
  v.controller->throttle = 1;
  seconds(3);
  EXPECT_GT(v.controller->speed(), 1);
  EXPECT_GT(v.root->position().z - start.z, 2);
  EXPECT_NEAR(v.root->position().x, start.x, 0.5f);
  EXPECT_GT(v.root->up().y, 0.95f);  // on its wheels, not rearing up
}

TEST_F(DrivingTest, ReverseGearDrivesBackward) {
  settle();
  const Vec3 start = v.root->position();
  v.transmission->shiftIntoInstantly(-1);
  v.controller->throttle = 1;
  seconds(3);
  EXPECT_LT(v.controller->speed(), -1);
  EXPECT_LT(v.root->position().z - start.z, -2);
  EXPECT_GT(v.root->up().y, 0.95f);
}

TEST_F(DrivingTest, BrakingBringsItToAStop) {
  settle();
  v.controller->throttle = 1;
  seconds(3);
  // Without real speed here, the stop below would prove nothing.
  ASSERT_GT(v.controller->speed(), 1);
  v.controller->throttle = 0;
  v.controller->brake = 1;
  seconds(4);
  EXPECT_NEAR(v.controller->speed(), 0, 0.1f);
  const float z = v.root->position().z;
  seconds(1);
  EXPECT_NEAR(v.root->position().z, z, 0.05f);
}

// A knock (the body sent off at 1.5 m/s, as a slow bump gives it) rolls a
// free truck on for metres; on its parking brake it stops within a few
// centimetres and stays.
TEST_F(DrivingTest, AParkedTruckStaysPutAfterAKnock) {
  // The engine stays off, so engine braking cannot slow the free truck.
  seconds(1);
  for (const bool parked : {false, true}) {
    SCOPED_TRACE(parked);
    v.controller->parkingBrake = parked;
    // Both cases use the same truck, so the motion left from the first is removed before the start
    // is measured.
    v.body->setVelocity({0, 0, 0});
    seconds(0.5f);
    const Vec3 start = v.root->position();
    // Without losses this would carry it 6 m in 4 s; the free case only has to pass 1.5 m.
    v.body->setVelocity(Vec3(0, 0, 1.5f));
    seconds(4);
    const float moved = glm::distance(v.root->position(), start);
    if (parked)
      EXPECT_LT(moved, 0.15f);
    else
      EXPECT_GT(moved, 1.5f);
  }
}

TEST_F(DrivingTest, SteeringRightTurnsItsHeadingRight) {
  settle();
  v.controller->throttle = 0.6f;
  v.controller->steering = 1;
  seconds(3);
  const Vec3 forward = v.root->forward();
  // Positive yaw turns +Z towards +X.
  EXPECT_GT(forward.x, 0.2f);
  EXPECT_GT(v.root->position().x, 0.5f);
}

}  // namespace
}  // namespace vehicletest

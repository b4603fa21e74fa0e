// TouchInputProvider: held on-screen buttons and axes as vehicle inputs.

#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

// Holds on-screen buttons and axes down on a TouchInputProvider, runs fixture frames, then reads
// what arrived in the VehicleController. Button and axis calls only change the provider's held
// state, and a frame carries it to the vehicle, so these checks run frames first. Changing the
// controlled vehicle and the ignition calls act at once and are checked without a frame. The truck
// is built by its member initializer, before the constructor body hands its controller to the
// provider.
class TouchInputTest : public VehicleTest {
 protected:
  TouchInputTest() {
    input = &scene.createObject("Controls").addComponent<TouchInputProvider>();
    input->setControlled(truck.controller);
  }
  // Frames of 0.02 s: at steerSpeed 3 a frame moves the steering by 0.06.
  Vehicle truck = addVehicle("Truck");
  TouchInputProvider* input = nullptr;
  VehicleController& driven() { return *truck.controller; }
};

TEST_F(TouchInputTest, HeldThrottleAndBrakeButtons) {
  input->ThrottleDown();
  frames(1);
  EXPECT_EQ(driven().throttle, 1);
  EXPECT_EQ(driven().brake, 0);
  // The throttle is still held here, so both pedals must read 1: neither button cancels the other.
  input->BrakeDown();
  frames(1);
  EXPECT_EQ(driven().throttle, 1);
  EXPECT_EQ(driven().brake, 1);
  input->ThrottleUp();
  input->BrakeUp();
  frames(1);
  EXPECT_EQ(driven().throttle, 0);
  EXPECT_EQ(driven().brake, 0);
}

TEST_F(TouchInputTest, ThrottleAxisOverridesTheButtonWhileNonZero) {
  input->ThrottleDown();
  struct Case {
    float axis, throttle, brake;
  };
  // Forward opens the throttle, back brakes; at rest the held button counts.
  for (const Case& c :
       std::vector<Case>{{0.4f, 0.4f, 0}, {-0.7f, 0, 0.7f}, {-3, 0, 1}, {2, 1, 0}, {0, 1, 0}}) {
    // The button stays held throughout, so -0.7 giving throttle 0 shows that the axis replaces it
    // rather than adding to it. -3 and 2 are clamped to a full pedal.
    input->setThrottleAxis(c.axis);
    frames(1);
    EXPECT_FLOAT_EQ(driven().throttle, c.throttle) << c.axis;
    EXPECT_FLOAT_EQ(driven().brake, c.brake) << c.axis;
  }
}

TEST_F(TouchInputTest, HeldSteeringMovesAtSteerSpeedAndCentresWhenReleased) {
  input->SteerRightDown();
  frames(5);
  EXPECT_NEAR(driven().steering, 0.3f, 1e-5f);
  // 0.3 plus 20 steps of 0.06 would be 1.5, so the exact 1 proves the clamp.
  frames(20);
  EXPECT_EQ(driven().steering, 1);  // stops at full lock
  input->SteerRightUp();
  frames(5);
  EXPECT_NEAR(driven().steering, 0.7f, 1e-5f);
  // Only 0.7 is left and 20 steps cover 1.2, so the return must land on 0 without overshooting.
  frames(20);
  EXPECT_EQ(driven().steering, 0);  // and stays centred

  input->SteerLeftDown();
  frames(30);
  EXPECT_EQ(driven().steering, -1);
  // Left and right together centre the wheels.
  input->SteerRightDown();
  // From -1 the centre is about 17 steps away, so 30 frames leave room to settle.
  frames(30);
  EXPECT_EQ(driven().steering, 0);
}

TEST_F(TouchInputTest, SteerAxisOverridesTheButtonsWhileNonZero) {
  input->SteerLeftDown();
  input->setSteerAxis(0.5f);
  frames(1);
  // The axis sets the steering directly in one frame, not at steerSpeed.
  EXPECT_EQ(driven().steering, 0.5f);
  input->setSteerAxis(0);
  frames(1);
  EXPECT_NEAR(driven().steering, 0.44f, 1e-5f);  // back to the held button, at steerSpeed
}

TEST_F(TouchInputTest, SetControlledReleasesTheOldVehicle) {
  Vehicle other = addVehicle("Pickup");
  input->ThrottleDown();
  input->SteerRightDown();
  frames(10);
  ASSERT_EQ(driven().throttle, 1);
  // No frame runs before the next checks, so the release must happen inside this call.
  input->setControlled(other.controller);
  EXPECT_EQ(driven().throttle, 0);
  EXPECT_EQ(driven().brake, 0);
  EXPECT_EQ(driven().steering, 0);
  // The buttons are still held across the handover, so the new vehicle takes them up in its first
  // frame.
  frames(1);
  EXPECT_EQ(other.controller->throttle, 1);
  // The new vehicle's wheels start from the centre.
  EXPECT_NEAR(other.controller->steering, 0.06f, 1e-5f);
  EXPECT_EQ(driven().throttle, 0);

  input->setControlled(nullptr);
  EXPECT_EQ(other.controller->throttle, 0);
  frames(1);  // nothing controlled: nothing written
  EXPECT_EQ(other.controller->throttle, 0);
}

TEST_F(TouchInputTest, ButtonsAreRegisteredOperations) {
  struct Case {
    const char* operation;
    float throttle, brake, steering;
  };
  for (const Case& c : std::vector<Case>{{"ThrottleDown", 1, 0, 0},
                                         {"ThrottleUp", 0, 0, 0},
                                         {"BrakeDown", 0, 1, 0},
                                         {"BrakeUp", 0, 0, 0},
                                         {"SteerLeftDown", 0, 0, -0.06f},
                                         {"SteerLeftUp", 0, 0, 0},
                                         {"SteerRightDown", 0, 0, 0.06f},
                                         {"SteerRightUp", 0, 0, 0}}) {
    // State carries over between rows, so each press is followed by its release. One frame undoes
    // the 0.06 of steering, and the right-hand row starts from 0.
    invoke(registry, *input, c.operation);
    frames(1);
    EXPECT_FLOAT_EQ(driven().throttle, c.throttle) << c.operation;
    EXPECT_FLOAT_EQ(driven().brake, c.brake) << c.operation;
    EXPECT_NEAR(driven().steering, c.steering, 1e-5f) << c.operation;
  }
}

TEST_F(TouchInputTest, IgnitionButtonsStartAndStopTheControlledEngine) {
  invoke(registry, *input, "StartEngine");
  EXPECT_TRUE(truck.engine->running);
  invoke(registry, *input, "StopEngine");
  EXPECT_FALSE(truck.engine->running);
  EXPECT_FALSE(truck.engine->ignition);

  truck.fuel->setAmount(0);
  // With an empty tank the ignition switches on but the engine does not run.
  input->StartEngine();
  EXPECT_TRUE(truck.engine->ignition);
  EXPECT_FALSE(truck.engine->running);

  input->setControlled(nullptr);
  // The ignition was left on above, so finding it still on shows that this call did not reach the
  // truck.
  input->StopEngine();  // nothing to act on
  EXPECT_TRUE(truck.engine->ignition);
}

}  // namespace
}  // namespace vehicletest

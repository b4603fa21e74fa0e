#pragma once

#include "engine/core/component.h"

namespace engine {
class StickInput;
}

namespace kits {

class VehicleController;

// Turns on-screen controls into the inputs of the controlled vehicle: held
// throttle, brake and steering buttons (press and release operations), and
// optionally a steering stick.
class TouchInputProvider : public engine::Component {
 public:
  VehicleController* controlled = nullptr;
  float steerSpeed = 3;  // how fast held steering reaches full lock, per second

  void setControlled(VehicleController* vehicle);

  void ThrottleDown() { throttleHeld_ = true; }
  void ThrottleUp() { throttleHeld_ = false; }
  void BrakeDown() { brakeHeld_ = true; }
  void BrakeUp() { brakeHeld_ = false; }
  void SteerLeftDown() { left_ = true; }
  void SteerLeftUp() { left_ = false; }
  void SteerRightDown() { right_ = true; }
  void SteerRightUp() { right_ = false; }
  // The ignition buttons: start or stop the controlled vehicle's engine.
  void StartEngine();
  void StopEngine();
  // Keyboard or stick steering, -1..1; overrides the buttons while non-zero.
  void setSteerAxis(float axis) { steerAxis_ = axis; }
  void setThrottleAxis(float axis) { throttleAxis_ = axis; }

 protected:
  void onFrame() override;

 private:
  bool throttleHeld_ = false, brakeHeld_ = false, left_ = false, right_ = false;
  float steerAxis_ = 0, throttleAxis_ = 0, steering_ = 0;
};

}  // namespace kits

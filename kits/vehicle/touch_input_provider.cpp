/*
 * Merges button flags and axis values into throttle, brake and steering once a frame and writes
 * them to the controlled vehicle. Presses and releases only change flags, so they take effect at
 * the next onFrame.
 */
#include "kits/vehicle/touch_input_provider.h"

#include <algorithm>

#include "engine/core/time.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_engine.h"

namespace kits {

namespace {

float towards(float value, float target, float maxStep) {
  if (value < target) return std::min(value + maxStep, target);
  return std::max(value - maxStep, target);
}

void release(VehicleController& vehicle) {
  vehicle.throttle = 0;
  vehicle.brake = 0;
  vehicle.steering = 0;
}

}  // namespace

void TouchInputProvider::setControlled(VehicleController* vehicle) {
  // A vehicle goes on using the last inputs written to it, so the one given up must be zeroed or
  // it would drive on.
  if (controlled && controlled != vehicle) release(*controlled);
  if (controlled != vehicle) steering_ = 0;
  controlled = vehicle;
}

void TouchInputProvider::StartEngine() {
  if (VehicleEngine* engine = controlled ? controlled->engine() : nullptr) engine->start();
}

void TouchInputProvider::StopEngine() {
  if (VehicleEngine* engine = controlled ? controlled->engine() : nullptr) engine->stop();
}

void TouchInputProvider::onFrame() {
  const float throttleAxis = std::clamp(throttleAxis_, -1.0f, 1.0f);
  const float steerAxis = std::clamp(steerAxis_, -1.0f, 1.0f);

  if (steerAxis != 0) {
    steering_ = steerAxis;
  } else {
    // Both held cancel out: the wheels centre.
    const float target = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
    // At the default 3 per second, a frame of 0.02 s moves the steering by 0.06.
    steering_ = towards(steering_, target, steerSpeed * time().frameTime);
  }
  if (!controlled) return;

  // A non-zero axis overrides the throttle button: at -0.4 the throttle is 0 and the brake at
  // least 0.4.
  controlled->throttle = throttleAxis != 0 ? std::max(throttleAxis, 0.0f) : (throttleHeld_ ? 1.0f : 0.0f);
  controlled->brake = std::max(brakeHeld_ ? 1.0f : 0.0f, -std::min(throttleAxis, 0.0f));
  controlled->steering = steering_;
}

}  // namespace kits

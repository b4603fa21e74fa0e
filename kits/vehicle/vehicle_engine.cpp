#include "kits/vehicle/vehicle_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/wheel.h"
#include "kits/vehicle/fuel_module.h"
#include "kits/vehicle/transmission.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits {

namespace {

constexpr float rpmResponse = 0.25f;  // seconds the needle takes to cover most of a change

}  // namespace

bool VehicleEngine::start() {
  ignition = true;
  const FuelModule* fuel = object().find<FuelModule>();
  running = !(fuel && fuel->empty());
  return running;
}

void VehicleEngine::stop() {
  ignition = false;
  running = false;
}

float VehicleEngine::torque(float throttle) const {
  if (!running) return 0;
  return maxTorque * std::clamp(throttle, 0.0f, 1.0f) * (1 - 0.5f * std::clamp(damage, 0.0f, 1.0f));
}

void VehicleEngine::onFixedStep() {
  if (running) {
    const FuelModule* fuel = object().find<FuelModule>();
    if (fuel && fuel->empty()) stop();
  }
  rpm += (targetRpm() - rpm) * std::min(1.0f, time().frameTime / rpmResponse);
}

// Idle plus the throttle's share of the range, or what the driven wheels turn
// the engine at through the gearbox when that is more; 0 when stopped.
float VehicleEngine::targetRpm() const {
  if (!running) return 0;
  const auto* controller = object().find<VehicleController>();
  if (!controller) return idleRpm;
  float target = idleRpm + (maxRpm - idleRpm) * std::clamp(controller->throttle, 0.0f, 1.0f);
  const auto* transmission = object().find<Transmission>();
  if (transmission && !controller->driveWheels.empty()) {
    float wheelRpm = 0;
    for (const engine::Wheel* wheel : controller->driveWheels)
      if (wheel) wheelRpm += wheel->rpm();
    wheelRpm /= static_cast<float>(controller->driveWheels.size());
    target = std::max(target, std::abs(wheelRpm * transmission->ratio()));
  }
  return std::clamp(target, idleRpm, maxRpm);
}

}  // namespace kits

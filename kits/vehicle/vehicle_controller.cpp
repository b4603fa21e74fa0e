/*
 * Each fixed step clamps the driver's inputs, asks the engine for torque and the gearbox for its
 * ratio, and writes steer angles and torques to the wheels. The parts are looked up on the object
 * at every call and may be null, so each use has a fallback. Fuel is burnt last.
 */
#include "kits/vehicle/vehicle_controller.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel.h"
#include "kits/vehicle/fuel_module.h"
#include "kits/vehicle/transmission.h"
#include "kits/vehicle/vehicle_engine.h"

namespace kits {

float VehicleController::speed() const {
  const engine::RigidBody* rigidBody = body();
  return rigidBody ? rigidBody->forwardSpeed() : 0.0f;
}

engine::RigidBody* VehicleController::body() const { return object().find<engine::RigidBody>(); }
VehicleEngine* VehicleController::engine() const { return object().find<VehicleEngine>(); }
Transmission* VehicleController::transmission() const { return object().find<Transmission>(); }
FuelModule* VehicleController::fuel() const { return object().find<FuelModule>(); }

void VehicleController::onFixedStep() {
  const float throttleInput = std::clamp(throttle, 0.0f, 1.0f);
  const float brakeInput = std::clamp(brake, 0.0f, 1.0f);
  const float steerInput = std::clamp(steering, -1.0f, 1.0f);

  VehicleEngine* powerUnit = engine();
  const Transmission* gearbox = transmission();
  // Without a transmission the engine drives the wheels directly.
  const float ratio = gearbox ? gearbox->ratio() : 1.0f;
  const float engineTorque = powerUnit ? powerUnit->torque(throttleInput) : 0.0f;

  float driveTorque = 0;
  // The split counts null entries too. With the defaults, 900 N·m in first gear (4.5 * 4.1 =
  // 18.45) over two wheels gives 8302.5 each.
  if (!driveWheels.empty() && !parkingBrake)
    driveTorque = engineTorque * ratio / static_cast<float>(driveWheels.size());
  const float brakeTorque =
      parkingBrake ? std::max(brakeInput * maxBrakeTorque, parkingBrakeTorque) : brakeInput * maxBrakeTorque;
  // A running engine in gear holds the wheels back when the throttle is closed.
  const bool engineBraking = throttleInput == 0 && powerUnit && powerUnit->running && ratio != 0;

  for (engine::Wheel* wheel : steerWheels) {
    if (!wheel) continue;
    wheel->steerAngle = steerInput * maxSteerAngle;
    wheel->brakeTorque = brakeTorque;
  }
  // Runs after the steering loop so that a wheel in both lists keeps the engine braking added
  // here.
  for (engine::Wheel* wheel : driveWheels) {
    if (!wheel) continue;
    wheel->motorTorque = driveTorque;
    wheel->brakeTorque = brakeTorque + (engineBraking ? engineBrakeTorque : 0.0f);
  }

  // Fuel burns even in neutral or under the parking brake.
  if (powerUnit && powerUnit->running)
    if (FuelModule* tank = fuel()) tank->consume(throttleInput, time().frameTime);
}

}  // namespace kits

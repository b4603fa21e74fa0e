#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class RigidBody;
class Wheel;
}  // namespace engine

namespace kits {

class FuelModule;
class Transmission;
class VehicleEngine;

// Drives a wheeled body from throttle, brake and steering inputs through its
// powertrain (engine and transmission on the same object), or holds it
// under its parking brake. The vehicle's
// parts sit on its root object: RigidBody, VehicleController, VehicleEngine,
// Transmission, DamageHandler, FuelModule; wheels on children.
class VehicleController : public engine::Component {
 public:
  std::vector<engine::Wheel*> driveWheels;
  std::vector<engine::Wheel*> steerWheels;
  float maxSteerAngle = 32;     // degrees at full steering
  float maxBrakeTorque = 6000;  // N·m a wheel
  float engineBrakeTorque = 150;
  // A parked vehicle holds every wheel with this brake and drives none, so a
  // knock does not send it rolling. The vehicle switcher parks the vehicles
  // nobody drives.
  bool parkingBrake = false;
  float parkingBrakeTorque = 6000;  // N·m a wheel

  // Inputs: throttle 0..1, brake 0..1, steering -1 (left) .. 1 (right).
  float throttle = 0;
  float brake = 0;
  float steering = 0;

  // Signed speed along the vehicle's forward axis, m/s.
  float speed() const;
  engine::RigidBody* body() const;
  VehicleEngine* engine() const;
  Transmission* transmission() const;
  FuelModule* fuel() const;

 protected:
  void onFixedStep() override;
};

}  // namespace kits

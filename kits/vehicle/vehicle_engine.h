#pragma once

#include "engine/core/component.h"

namespace kits {

// A vehicle's engine: ignition, running state and the torque it gives. It
// will not start with an empty tank (a FuelModule on the same object), and
// stops when the tank runs dry. Damage (0..1) lowers its power.
class VehicleEngine : public engine::Component {
 public:
  bool ignition = false;  // the key is turned
  bool running = false;   // the engine turns
  float maxTorque = 900;  // N·m at full throttle, undamaged
  float idleRpm = 800;
  float maxRpm = 2600;
  float damage = 0;  // 0..1, passed on by the damage handler
  float rpm = 0;

  // Turns the key and starts the engine; false when it cannot start.
  bool start();
  void stop();
  // Torque for a throttle position 0..1 at the current state; 0 when stopped.
  float torque(float throttle) const;

  void StartEngine() { start(); }
  void StopEngine() { stop(); }

 protected:
  void onFixedStep() override;

 private:
  float targetRpm() const;
};

}  // namespace kits

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace kits {

class FootController;
class TouchInputProvider;
class VehicleController;

// Tracks where the on-foot character stands relative to the registered
// vehicles and moves it into and out of them. Every frame it updates the
// character location (0 out of range, 1 near a vehicle's entry point, 2
// inside a vehicle) and the nearest vehicle (the one whose entry point is
// nearest within `entryDistance`, or the one the character is in). A
// vehicle's entry point is its child object named "EntryPoint" (else its
// origin). Entering hides the character; leaving puts it back beside the
// vehicle at the entry point. The vehicles nobody drives stand on their
// parking brakes: all from the first frame, the one left on leaving it.
class VehicleSwitcher : public engine::Component {
 public:
  enum Location : std::int32_t { outOfRange = 0, near = 1, inside = 2 };

  std::vector<VehicleController*> vehicles;  // in list order
  FootController* character = nullptr;
  float entryDistance = 2.5f;
  float maxEnterExitSpeed = 2.0f;  // m/s, absolute speed must be below it
  // The touch controls, handed to the vehicle entered and taken back on leaving.
  TouchInputProvider* inputProvider = nullptr;

  std::int32_t location() const { return location_; }
  bool inVehicle() const { return location_ == inside; }
  VehicleController* nearestVehicle() const { return nearest_; }

  // Enter the nearest vehicle / leave the current one; false when the rules
  // refuse (not near / not inside, or the vehicle is too fast). enter()
  // updates the location first. After exit() the location reads out of range
  // until the next update.
  virtual bool enter();
  virtual bool exit();
  // Recomputes the location and the nearest vehicle now; inside a vehicle
  // both stay as they are.
  void updateLocation();

  // Where the character stands after leaving `vehicle`.
  static engine::Object* entryPointOf(const VehicleController& vehicle);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  std::int32_t location_ = outOfRange;
  VehicleController* nearest_ = nullptr;
};

}  // namespace kits

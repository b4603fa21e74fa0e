#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/reflection.h"
#include "kits/vehicle/vehicle_switcher.h"

namespace engine {
class Object;
}

namespace kits {
class VehicleController;
}

namespace game {

class MobileUIDrag2;

// The switcher as the game uses it: touch operations to get in and out that
// also swap the on-screen control panels for the kind of vehicle, and the
// active vehicle that the save, service and gauges act on.
class GameVehicleSwitcher : public kits::VehicleSwitcher {
 public:
  enum VehicleKind : std::int32_t { backhoe = 0, pickUp = 1, dumpTruck = 2 };

  engine::Object* FPSControlPanel = nullptr;
  engine::Object* CarControlPanel = nullptr;
  MobileUIDrag2* mobileUIDrag2 = nullptr;
  std::vector<engine::Object*> customPanelforVehicle;
  engine::Object* backhoeControlPanel = nullptr;
  engine::Object* vehicleControlPanel = nullptr;
  engine::Object* dumpControlPanel = nullptr;
  engine::Object* pickUpControlPanel = nullptr;
  // Fired the first time in a scene run that a vehicle becomes the active
  // one; the scene binds it to the restore of that vehicle's saved condition.
  engine::EventList onFirstEntry;
  // Fired after every entry and every exit that went through (the scene
  // points the minimap at the machine and back at the player).
  engine::EventList onEntered;
  engine::EventList onLeft;

  kits::VehicleController* activeCar = nullptr;

  void EnterCar();
  void ExitCar();

 private:
  bool slowEnough() const;
  void showPanelsFor(std::int32_t vehicleNum);
  void firstEntryOf(kits::VehicleController& vehicle);

  std::set<const kits::VehicleController*> entered_;
};

}  // namespace game

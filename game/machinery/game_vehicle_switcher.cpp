/*
 * Gets the player in and out of vehicles and swaps the on-screen panels and camera to match. Both
 * operations check location and speed, let the base switcher do the move, update activeCar, fire
 * events and only then touch the panels. Without a CarControlPanel the move and its events still
 * happen, but cameras and panels stay as they are.
 */
#include "game/machinery/game_vehicle_switcher.h"

#include <cmath>

#include "engine/core/bound_events.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/machinery/mobile_ui_drag2.h"
#include "game/machinery/vehicle_properties.h"
#include "kits/chasecam/chase_camera.h"
#include "kits/vehicle/foot_controller.h"
#include "kits/vehicle/vehicle_controller.h"

namespace game {

namespace {

void show(engine::Object* panel, bool visible) {
  if (panel) panel->setActive(visible);
}

}  // namespace

// The speed's sign is dropped, so reversing counts like driving forward; the limit itself is
// already too fast. True also guarantees that nearestVehicle() was not null.
bool GameVehicleSwitcher::slowEnough() const {
  const kits::VehicleController* vehicle = nearestVehicle();
  return vehicle && std::abs(vehicle->speed()) < maxEnterExitSpeed;
}

void GameVehicleSwitcher::EnterCar() {
  if (location() != near || !slowEnough()) return;
  // enter() looks again at where the character stands: the vehicle is the one it entered.
  if (!enter()) return;
  kits::VehicleController& vehicle = *nearestVehicle();
  // Set before any event fires, so listeners already find the new vehicle here.
  activeCar = &vehicle;
  // First-entry listeners run before the onEntered ones.
  firstEntryOf(vehicle);
  engine::fireBoundEvents(*this, "onEntered", onEntered);
  if (!CarControlPanel) return;
  auto* properties = vehicle.object().find<VehicleProperties>();
  if (!properties) {
    // Every vehicle the switcher can enter needs its properties to get panels.
    if (auto* log = scene().context().log) log->error("{} has no VehicleProperties", vehicle.object().path());
    return;
  }
  if (mobileUIDrag2) mobileUIDrag2->dragCamera = properties->truckCam;
  // The chase camera follows the machine while the player drives it.
  if (properties->truckCam) properties->truckCam->target = &vehicle.object();
  show(FPSControlPanel, false);
  show(CarControlPanel, true);
  showPanelsFor(properties->vehicleNum);
  for (engine::Object* panel : customPanelforVehicle) show(panel, false);
}

// A plain vehicle (3) gets only the general panel; the dump and pick-up panels keep their state,
// which ExitCar left hidden.
void GameVehicleSwitcher::showPanelsFor(std::int32_t vehicleNum) {
  show(backhoeControlPanel, vehicleNum == backhoe);
  show(vehicleControlPanel, true);
  if (vehicleNum == dumpTruck) show(dumpControlPanel, true);
  if (vehicleNum == pickUp) {
    show(dumpControlPanel, false);
    show(pickUpControlPanel, true);
  }
}

void GameVehicleSwitcher::ExitCar() {
  if (location() != inside || !slowEnough()) return;
  // Taken before exit(), because the camera and panel steps below still need the vehicle that was
  // left.
  kits::VehicleController& vehicle = *nearestVehicle();
  if (!exit()) return;
  activeCar = nullptr;
  engine::fireBoundEvents(*this, "onLeft", onLeft);
  if (!CarControlPanel) return;
  if (mobileUIDrag2) mobileUIDrag2->dragCamera = nullptr;
  if (auto* properties = vehicle.object().find<VehicleProperties>();
      properties && properties->truckCam && character)
    properties->truckCam->target = &character->object();
  show(FPSControlPanel, true);
  show(CarControlPanel, false);
  show(dumpControlPanel, false);
  show(pickUpControlPanel, false);
  const auto* properties = vehicle.object().find<VehicleProperties>();
  // The emptiness test must come before the [0] access.
  if (properties && properties->vehicleNum == backhoe && !customPanelforVehicle.empty())
    show(customPanelforVehicle[0], false);
}

void GameVehicleSwitcher::firstEntryOf(kits::VehicleController& vehicle) {
  // The insert comes before the event, so a listener that leads back here cannot fire it twice for
  // one vehicle.
  if (!entered_.insert(&vehicle).second) return;
  engine::fireBoundEvents(*this, "onFirstEntry", onFirstEntry);
}

}  // namespace game

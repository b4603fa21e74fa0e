/*
 * Switches gear highlights by hiding the whole list and then showing one, so no earlier choice has
 * to be remembered. The guarded reset first asks the vehicle switcher how fast the nearest vehicle
 * moves.
 */
#include "game/machinery/change_active_color.h"

#include <cmath>

#include "engine/core/object.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_switcher.h"

namespace game {

void ChangeActiveColor::changeActiveButton(engine::Object* activeButton) {
  hideAll();
  // A null argument leaves every highlight hidden.
  if (activeButton) activeButton->setActive(true);
}

void ChangeActiveColor::resetActiveButton() {
  hideAll();
  showDefault();
}

void ChangeActiveColor::resetActiveButton2() {
  if (!nearestVehicleSlowEnough()) return;
  resetActiveButton();
  if (startAnim) startAnim->setActive(false);
}

void ChangeActiveColor::hideAll() {
  for (engine::Object* highlight : gearButtons)
    if (highlight) highlight->setActive(false);
}

void ChangeActiveColor::showDefault() {
  if (!gearButtons.empty() && gearButtons.front()) gearButtons.front()->setActive(true);
}

// Speed either way counts, as for getting in and out; with no vehicle near
// nothing is rolling.
bool ChangeActiveColor::nearestVehicleSlowEnough() const {
  // Without a switcher the guarded reset does nothing, whereas a switcher with no vehicle near
  // allows it.
  if (!vcChanger) return false;
  const kits::VehicleController* nearest = vcChanger->nearestVehicle();
  return !nearest || std::abs(nearest->speed()) < vcChanger->maxEnterExitSpeed;
}

}  // namespace game

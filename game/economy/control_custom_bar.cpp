/*
 * Each frame finds the modules of the active vehicle and turns their state into bar fills and
 * warnings. The damage handler found on the way is kept, and RepairCar acts on it.
 */
#include "game/economy/control_custom_bar.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "kits/vehicle/damage_handler.h"
#include "kits/vehicle/fuel_module.h"
#include "kits/vehicle/vehicle_controller.h"

namespace game {

void ControlCustomBar::onFrame() {
  if (!vcChanger || !vcChanger->activeCar) return;
  showDamage();
  showFuel();
}

void ControlCustomBar::showDamage() {
  damageHandler = vcChanger->activeCar->object().find<kits::DamageHandler>();
  if (!damageHandler) return;
  // The bar shows remaining condition: damage 0.25 fills it to 0.75.
  if (damageBar) damageBar->setFillAmount(1 - damageHandler->damage);
  if (damagedEngine) damagedEngine->setActive(damageHandler->damage > wreckedAbove);
}

void ControlCustomBar::showFuel() {
  // Without a fuel bar the empty-tank warning is not updated either.
  if (!fuelBar) return;
  fuelModule = vcChanger->activeCar->fuel();
  if (!fuelModule) return;
  // A capacity of 0 shows an empty bar instead of dividing by zero.
  fuelBar->setFillAmount(fuelModule->capacity > 0 ? fuelModule->amount / fuelModule->capacity : 0);
  if (noFuel) noFuel->setActive(fuelModule->amount <= 0);
}

void ControlCustomBar::RepairCar() {
  if (damageHandler) damageHandler->Repair();
}

}  // namespace game

// The HUD's service panel: a full tank at a fuel station, a repair at a
// repair centre. The zone detector sets the mode and opens the offer; the
// panel's confirm charges and serves 2 s later, behind the screen fade.

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "engine/ui/text.h"
#include "game/economy/balance.h"
#include "game/hud/canvas_control.h"
#include "game/hud/number_text.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/save/preference_keys.h"
#include "game/save/save_object_location_data.h"
#include "kits/vehicle/damage_handler.h"
#include "kits/vehicle/fuel_module.h"
#include "kits/vehicle/vehicle_controller.h"

namespace game {

namespace {

constexpr float serviceWait = 2;

// Gives the litres needed to fill the tank. With no vehicle, or one without a fuel module, it
// gives 0, which makes the price 0 too.
float missingLitres(const kits::VehicleController* vehicle) {
  const kits::FuelModule* tank = vehicle ? vehicle->fuel() : nullptr;
  return tank ? tank->capacity - tank->amount : 0;
}

// Damage counts as 0 when there is no vehicle or it has no damage handler.
float damageOf(const kits::VehicleController* vehicle) {
  const auto* handler = vehicle ? vehicle->object().find<kits::DamageHandler>() : nullptr;
  return handler ? handler->damage : 0;
}

}  // namespace

// Gates both the offer and the confirm. Since both return in other modes, the code after this test
// can take a mode that is not fuel as repairCenter.
bool CanvasControl::atServiceStation() const { return detechMode == fuel || detechMode == repairCenter; }

// Uses the amount stored when the offer was opened, not the vehicle's present state. The price is
// rounded down here while the offer text rounds to the nearest whole number: a cost of 187.5 is
// shown as 188 and charged as 187.
std::int32_t CanvasControl::servicePrice() const {
  return wholePart(vehicleRepairValue * (detechMode == fuel ? fuelPricePerLitre : repairPricePerDamage));
}

void CanvasControl::OpenRepairVehiclePanel() {
  if (!atServiceStation()) return;
  // Kept for the confirm, which serves this vehicle even if activeCar has changed since. It may be
  // null; the offer then shows 0 and RepairCar turns it down.
  offered_ = vehicleChanger->activeCar;
  if (detechMode == fuel) {
    vehicleRepairValue = missingLitres(offered_);
    showWholeNumber(*vehicleRepairValueText, "Do you want to buy fuel your vehicle for ",
                    vehicleRepairValue * fuelPricePerLitre, " $ ?");
  } else {
    vehicleRepairValue = damageOf(offered_);
    showWholeNumber(*vehicleRepairValueText, "Do you want to repair your vehicle for ",
                    vehicleRepairValue * repairPricePerDamage, " $ ?");
  }
}

void CanvasControl::RepairCar() {
  if (!atServiceStation()) return;
  // A vehicle pushed into the zone with nobody driving gets no offer.
  if (!offered_) {
    logServiceSkipped(detechMode, "no vehicle is being driven");
    return;
  }
  // The balance has to exceed the price: at a price of 100, a balance of 100 is refused and 101 is
  // accepted.
  if (!(servicePrice() < app().prefs().getInt(keys::GameScore))) {
    notEnoughMoneyPnaleAlert->setActive(true);
    return;
  }
  const bool refuel = detechMode == fuel;
  CanvasFadeObjectPinpong->setActive(true);
  audioSource->setClip(refuel ? audioClipFuel : audioClipRepair);
  audioSource->play();
  startSequence(refuel ? fillFuel() : repairCar());
}

engine::Sequence CanvasControl::fillFuel() { return serve(&CanvasControl::fillTank); }

engine::Sequence CanvasControl::repairCar() { return serve(&CanvasControl::repairVehicle); }

// The price, the station and the vehicle are those of the confirm; the
// service lands 2 s later.
engine::Sequence CanvasControl::serve(Service service) {
  // Copied to locals before the wait, because another OpenRepairVehiclePanel may overwrite the
  // members in the meantime.
  const std::int32_t price = servicePrice();
  const DetechMode station = detechMode;
  kits::VehicleController* const vehicle = offered_;
  co_await engine::waitSeconds(serviceWait);
  // The vehicle may have been destroyed during the wait, so the pointer is looked up before it is
  // dereferenced.
  if (!stillThere(vehicle)) {
    logServiceSkipped(station, "the vehicle is gone");
    co_return;
  }
  (this->*service)(*vehicle, price);
  VehicleRepairPanel->setActive(false);
}

void CanvasControl::fillTank(kits::VehicleController& vehicle, std::int32_t price) {
  charge(price);
  // The capacity is saved under the vehicle object's name and the tank is set from that saved
  // value. Fuel burnt during the wait is refilled too, at the price already fixed.
  if (kits::FuelModule* tank = vehicle.fuel()) {
    app().prefs().setFloat(keys::savedFuel(vehicle.object().name()), tank->capacity);
    tank->setAmount(app().prefs().getFloat(keys::savedFuel(vehicle.object().name())));
  }
}

void CanvasControl::repairVehicle(kits::VehicleController& vehicle, std::int32_t price) {
  if (auto* log = scene().context().log) log->error("{}", price);
  charge(price);
  // Repair comes before the save, so that the condition is saved after the repair and not before
  // it.
  if (auto* handler = vehicle.object().find<kits::DamageHandler>()) handler->Repair();
  if (saveObjectLocationData) saveObjectLocationData->saveConditionOf(vehicle);
}

// Compares addresses only and never dereferences the argument, so it can be asked about a
// destroyed vehicle. Inactive vehicles are searched too, so one that is merely switched off still
// counts as there.
bool CanvasControl::stillThere(const kits::VehicleController* vehicle) const {
  const auto vehicles = scene().findAll<kits::VehicleController>(/*includeInactive=*/true);
  return vehicle && std::find(vehicles.begin(), vehicles.end(), vehicle) != vehicles.end();
}

// Takes the price from the balance read at this moment.
void CanvasControl::charge(std::int32_t price) {
  // The price is widened to 64 bits before it is negated, since the negative of the lowest 32-bit
  // value does not fit in 32 bits.
  app().prefs().setInt(keys::GameScore,
                       balanceAfter(app().prefs().getInt(keys::GameScore), -std::int64_t{price}));
}

// The station is a parameter because detechMode may have changed by the time a waiting service is
// skipped.
void CanvasControl::logServiceSkipped(DetechMode station, const char* what) const {
  if (auto* log = scene().context().log)
    log->warning("{}: nothing charged at the {}: {}", object().path(),
                 station == fuel ? "fuel station" : "repair centre", what);
}

}  // namespace game

/*
 * Writes the scene's state to the preference store under keys built from object names, and puts it
 * back on a later start. The first frame looks up the two sibling components, restores positions
 * if a save exists, then writes the first-start grant if it is still due. Quitting or going to the
 * background saves the positions first and the active vehicle's fuel and damage second. SetFuel
 * reads those two back, for whichever vehicle is active when it is called.
 */
#include "game/save/save_object_location_data.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/save/player_prefs_save.h"
#include "game/save/preference_keys.h"
#include "kits/vehicle/damage_handler.h"
#include "kits/vehicle/fuel_module.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/vehicle_controller.h"

namespace game {

namespace {

constexpr float savedLift = 0.2f;   // added to a listed object's height and yaw at each save
constexpr float playerLift = 1;     // the player is saved this much higher
constexpr float besideVehicle = 3;  // a driving player is saved this far towards -x of the vehicle

}  // namespace

void SaveObjectLocationData::onFirstFrame() {
  playerPrefsSave = object().find<PlayerPrefsSave>();
  vcChanger = object().find<kits::VehicleSwitcher>();
  if (!ready()) return;
  // The first listed object's x key stands for the whole save, since saving the positions writes
  // it. Without it nothing is restored and the scene's own placement stays.
  if (playerPrefsSave->GetGetDataInfo(keys::positionX(locationSaveObjects.front()->name())))
    SetGObjetLocation();
  grantFirstStart();
}

bool SaveObjectLocationData::ready() const {
  // An empty list or a null first entry counts as not set up, because onFirstFrame reads the front
  // entry's name without a check of its own.
  if (playerPrefsSave && vcChanger && playerOBJ && !locationSaveObjects.empty() &&
      locationSaveObjects.front())
    return true;
  if (auto* log = scene().context().log)
    log->error(
        "{}: SaveObjectLocationData needs PlayerPrefsSave and a vehicle switcher on its object, playerOBJ "
        "and at least one listed object",
        object().path());
  return false;
}

// Works once per store: the flag saved with the grant blocks later runs. Only stored values change
// here; a vehicle's live tank gets its fuel through SetFuel.
void SaveObjectLocationData::grantFirstStart() {
  if (playerPrefsSave->GetIntData(std::string(keys::FuelGetted)) != 0) {
    if (auto* log = scene().context().log) log->info("YAkıt Verildi");
    return;
  }
  // With no vehicles nothing is written and the grant stays pending.
  for (const kits::VehicleController* vehicle : vcChanger->vehicles) {
    if (!vehicle) continue;
    const auto* fuel = vehicle->fuel();
    // A vehicle without a fuel module still gets a record, of 0.
    playerPrefsSave->SaveFloatData(fuel ? fuel->capacity : 0.0f, keys::savedFuel(vehicle->object().name()));
    // Money and flag are written again for each vehicle, with the same values, so the repeats
    // change nothing. Being inside the loop ties them to at least one non-null vehicle.
    playerPrefsSave->SaveIntData(startingMoney, std::string(keys::GameScore));
    playerPrefsSave->SaveIntData(1, std::string(keys::FuelGetted));
  }
}

void SaveObjectLocationData::SaveObjetLocation() {
  if (!ready()) return;
  savePlayer();
  for (const engine::Object* listed : locationSaveObjects)
    if (listed) saveObject(*listed);
}

// Keeps the position only; the player's rotation is neither saved nor restored.
void SaveObjectLocationData::savePlayer() {
  const std::string& name = playerOBJ->name();
  engine::Vec3 at = playerOBJ->position();
  // A driving player is placed from the vehicle, so that the next start puts them next to it on
  // foot. With the vehicle at (10, 2, 5) the record becomes (7, 3, 5): 3 off x, and playerLift
  // added to y below. The offset follows the world's x axis, not the vehicle's heading.
  if (vcChanger->inVehicle() && vcChanger->nearestVehicle()) {
    const engine::Vec3 vehicle = vcChanger->nearestVehicle()->object().position();
    at = {vehicle.x - besideVehicle, vehicle.y, vehicle.z};
  }
  playerPrefsSave->SaveFloatData(at.x, keys::positionX(name));
  playerPrefsSave->SaveFloatData(at.y + playerLift, keys::positionY(name));
  playerPrefsSave->SaveFloatData(at.z, keys::positionZ(name));
}

// Writes the six floats that restoreObject reads, so the two must change together. The x key also
// marks that a record exists. Objects sharing a name share one record, and the last one saved
// wins.
void SaveObjectLocationData::saveObject(const engine::Object& listed) {
  const std::string& name = listed.name();
  const engine::Vec3 at = listed.position();
  const engine::Vec3 euler = listed.euler();
  playerPrefsSave->SaveFloatData(at.x, keys::positionX(name));
  playerPrefsSave->SaveFloatData(at.y + savedLift, keys::positionY(name));
  playerPrefsSave->SaveFloatData(at.z, keys::positionZ(name));
  playerPrefsSave->SaveFloatData(euler.x, keys::rotationX(name));
  playerPrefsSave->SaveFloatData(euler.y + savedLift, keys::rotationY(name));
  playerPrefsSave->SaveFloatData(euler.z, keys::rotationZ(name));
}

// The player's record is read without a check, so a save must exist before this is called. The
// test in onFirstFrame covers it because savePlayer runs in the same save, ahead of the listed
// objects.
void SaveObjectLocationData::SetGObjetLocation() {
  if (!ready()) return;
  const std::string& player = playerOBJ->name();
  playerOBJ->setPosition({playerPrefsSave->GetFloatData(keys::positionX(player)),
                          playerPrefsSave->GetFloatData(keys::positionY(player)),
                          playerPrefsSave->GetFloatData(keys::positionZ(player))});
  for (engine::Object* listed : locationSaveObjects)
    if (listed) restoreObject(*listed);
}

// An object without saved values of its own (added to the list after the
// last save) stays where the scene puts it rather than jumping to the origin.
void SaveObjectLocationData::restoreObject(engine::Object& listed) {
  const std::string& name = listed.name();
  if (!playerPrefsSave->GetGetDataInfo(keys::positionX(name))) return;
  listed.setPosition({playerPrefsSave->GetFloatData(keys::positionX(name)),
                      playerPrefsSave->GetFloatData(keys::positionY(name)),
                      playerPrefsSave->GetFloatData(keys::positionZ(name))});
  listed.setEuler({playerPrefsSave->GetFloatData(keys::rotationX(name)),
                   playerPrefsSave->GetFloatData(keys::rotationY(name)),
                   playerPrefsSave->GetFloatData(keys::rotationZ(name))});
}

// The active car is a member of the game's own switcher, hence the cast from the kit type. With
// another kind of switcher, or none, the result is null and both SaveCarProperties and SetFuel do
// nothing.
kits::VehicleController* SaveObjectLocationData::activeVehicle() const {
  auto* game = dynamic_cast<GameVehicleSwitcher*>(vcChanger);
  return game ? game->activeCar : nullptr;
}

void SaveObjectLocationData::SaveCarProperties() {
  if (kits::VehicleController* vehicle = activeVehicle()) saveConditionOf(*vehicle);
}

// Does not go through ready(), so a vehicle's condition can be saved even when the player or the
// object list is not set up. A vehicle lacking a fuel module or damage handler leaves that record
// as it was.
void SaveObjectLocationData::saveConditionOf(const kits::VehicleController& vehicle) {
  if (!playerPrefsSave) return;
  const std::string& name = vehicle.object().name();
  if (const auto* fuel = vehicle.fuel()) playerPrefsSave->SaveFloatData(fuel->amount, keys::savedFuel(name));
  if (const auto* damage = vehicle.object().find<kits::DamageHandler>())
    playerPrefsSave->SaveFloatData(damage->damage, keys::savedDamage(name));
}

void SaveObjectLocationData::SetFuel() {
  kits::VehicleController* vehicle = activeVehicle();
  if (!vehicle || !playerPrefsSave) return;
  const std::string& name = vehicle->object().name();
  if (auto* fuel = vehicle->fuel()) fuel->setAmount(playerPrefsSave->GetFloatData(keys::savedFuel(name)));
  if (auto* damage = vehicle->object().find<kits::DamageHandler>()) {
    damage->setDamage(playerPrefsSave->GetFloatData(keys::savedDamage(name)));
    damage->SetPowerTerrainDamage();
  }
  // Reached even when the vehicle has neither a tank nor a damage handler, so the touch input
  // still gets the active vehicle.
  if (mobileVehicleInputProvider) mobileVehicleInputProvider->setControlled(vehicle);
}

void SaveObjectLocationData::onApplicationQuit() { saveProgress(); }

void SaveObjectLocationData::onApplicationBackground(bool inBackground) {
  if (inBackground) saveProgress();
}

// The halves are independent: if ready() refuses the positions, the vehicle's condition is still
// saved where possible.
void SaveObjectLocationData::saveProgress() {
  SaveObjetLocation();
  SaveCarProperties();
}

}  // namespace game

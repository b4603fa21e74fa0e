#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace kits {
class TouchInputProvider;
class VehicleController;
class VehicleSwitcher;
}  // namespace kits

namespace game {

class PlayerPrefsSave;

// Brings the gameplay scene back as the player left it: positions of the
// player and the listed objects, the active vehicle's fuel and damage, and
// on the first start after the store was emptied the first-start grant.
// Quitting and going to the background both save the positions and the
// active vehicle's condition: a phone may end a game in the background
// without a quit.
class SaveObjectLocationData : public engine::Component {
 public:
  static constexpr std::int32_t startingMoney = 25000;

  PlayerPrefsSave* playerPrefsSave = nullptr;
  std::vector<engine::Object*> locationSaveObjects;
  engine::Object* playerOBJ = nullptr;
  kits::VehicleSwitcher* vcChanger = nullptr;
  kits::TouchInputProvider* mobileVehicleInputProvider = nullptr;

  void SaveObjetLocation();
  void SetGObjetLocation();
  // The active vehicle's tank and damage records.
  void SaveCarProperties();
  // The same records for a given vehicle.
  void saveConditionOf(const kits::VehicleController& vehicle);
  void SetFuel();

 protected:
  void onFirstFrame() override;
  void onApplicationQuit() override;
  void onApplicationBackground(bool inBackground) override;

 private:
  void saveProgress();
  bool ready() const;
  kits::VehicleController* activeVehicle() const;
  void grantFirstStart();
  void savePlayer();
  void saveObject(const engine::Object& object);
  void restoreObject(engine::Object& object);
};

}  // namespace game

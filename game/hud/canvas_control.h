#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/sequence.h"
#include "game/missions/detech_mode.h"

namespace engine {
struct AudioClip;
class AudioSource;
class Object;
class Text;
}  // namespace engine

namespace kits {
class VehicleController;
}

namespace game {

class FınıshCanvas;
class GameBackhoeController;
class GameVehicleSwitcher;
class LightManager;
class SaveObjectLocationData;

// The gameplay HUD: the money display and the play clock every frame, the
// pause, finish and game-over panels, leaving for the menu or restarting,
// gear shifts of the nearest vehicle, the backhoe's engine hand-over and the
// attachment station dialogue, and the service panel that sells a full tank
// at a fuel station and a repair at a repair centre.
class CanvasControl : public engine::Component {
 public:
  static constexpr float fuelPricePerLitre = 5;
  static constexpr float repairPricePerDamage = 1000;

  FınıshCanvas* finCanvas = nullptr;
  LightManager* lightManager = nullptr;  // may be empty
  engine::Object* homeObj = nullptr;
  engine::Object* StopPanel = nullptr;
  engine::Object* FinishPanel = nullptr;
  engine::Object* GameOverPanel = nullptr;
  engine::Object* notEnoughMoneyPnaleAlert = nullptr;
  engine::Object* CanvasFadeObjectPinpong = nullptr;
  engine::Object* VehicleRepairPanel = nullptr;
  float vehicleRepairValue = 0;
  engine::Text* vehicleRepairValueText = nullptr;
  DetechMode detechMode = gotogarage;
  engine::AudioSource* audioSource = nullptr;
  const engine::AudioClip* audioClipRepair = nullptr;
  const engine::AudioClip* audioClipFuel = nullptr;
  engine::Object* forkliftGetButton = nullptr;
  engine::Object* forkliftObj = nullptr;
  engine::Text* forkliftText = nullptr;
  const engine::AudioClip* audioClipForklift = nullptr;
  engine::Object* HummerGameObj = nullptr;
  engine::Object* BucketGameObj = nullptr;
  engine::Object* BucketTeeth = nullptr;
  engine::Object* BucketCollider = nullptr;
  // The play clock in seconds of game time; runs while isStopped is true.
  float startTime = 0;
  GameVehicleSwitcher* vehicleChanger = nullptr;
  SaveObjectLocationData* saveObjectLocationData = nullptr;  // may be empty
  engine::Text* TotalDolar = nullptr;
  engine::Text* charecterMoney = nullptr;
  GameBackhoeController* backhoeController = nullptr;

  // Normal (not instant) shift of the switcher's nearest vehicle into `gear`,
  // in the transmission's own numbering; nothing without a nearest vehicle.
  void ManualGear(std::int32_t gear);
  void OpenGameOverPanel();
  // Mutes the scene, fills and opens the finish panel (paying the mission)
  // and raises "CurrentLevelUnlocked" to the mission after this one.
  void FillFinishValues();
  // Store the time of day, then load the main menu at once.
  void MainMenu();
  void NextOpen();
  // Loads the active scene again at once; nothing is saved first.
  void Restart();
  // Saves vehicle condition and positions, opens the pause panel and flips
  // the clock: a second press without Resume starts it again.
  void StopButton();
  void ResumeButton();
  void startbackhoeControllerEngine();
  // The attachment question for a hummer or forklift station.
  void SetforkliftandHummerText();
  // Fits or removes the attachment of a hummer or forklift station and closes
  // the dialogue; at any other kind of station it does nothing.
  void forklifGet();

  // The service panel at a fuel station or repair centre (detechMode fuel or
  // repairCenter; any other mode does nothing). The offer is made for the
  // active vehicle: its missing litres or its damage, and the question.
  void OpenRepairVehiclePanel();
  // The panel's confirm: with a balance strictly above the whole-part price,
  // fades, plays the station's clip and starts the fill or the repair;
  // otherwise opens the not-enough-money alert.
  void RepairCar();
  // 2 s after the confirm: charge, record a full tank, fill it, hide the panel.
  engine::Sequence fillFuel();
  // 2 s after the confirm: log and charge the price, repair, save the
  // vehicle's condition, hide the panel.
  engine::Sequence repairCar();

  bool clockRunning() const { return isStopped; }

 protected:
  void onFrame() override;

 private:
  void leaveForMenu();
  void unlockNextMission();
  void switchHummer();
  bool atServiceStation() const;
  std::int32_t servicePrice() const;
  // Still part of the scene after the wait: the offer may outlive its vehicle.
  bool stillThere(const kits::VehicleController* vehicle) const;
  void charge(std::int32_t price);
  void logServiceSkipped(DetechMode station, const char* what) const;
  using Service = void (CanvasControl::*)(kits::VehicleController&, std::int32_t price);
  engine::Sequence serve(Service service);
  void fillTank(kits::VehicleController& vehicle, std::int32_t price);
  void repairVehicle(kits::VehicleController& vehicle, std::int32_t price);

  // True while the play clock runs, despite the name.
  bool isStopped = true;
  // The vehicle the current offer was made for; nullptr when none.
  kits::VehicleController* offered_ = nullptr;
};

}  // namespace game

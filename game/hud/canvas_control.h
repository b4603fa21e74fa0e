#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "game/missions/detech_mode.h"

namespace engine {
struct AudioClip;
class AudioSource;
class Object;
class Text;
}  // namespace engine

namespace game {

class FınıshCanvas;
class GameBackhoeController;
class GameVehicleSwitcher;
class LightManager;
class SaveObjectLocationData;

// The gameplay HUD: the money display and the play clock every frame, the
// pause, finish and game-over panels, leaving for the menu or restarting,
// gear shifts of the nearest vehicle, the backhoe's engine hand-over and the
// attachment station dialogue. It also holds the service panel's fields.
class CanvasControl : public engine::Component {
 public:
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

  bool clockRunning() const { return isStopped; }

 protected:
  void onFrame() override;

 private:
  void leaveForMenu();
  void unlockNextMission();
  void switchHummer();

  // True while the play clock runs, despite the name.
  bool isStopped = true;
};

}  // namespace game

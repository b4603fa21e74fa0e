/*
 * Drives the gameplay HUD: each frame it shows the stored balance and advances the play clock,
 * while the other methods answer requests to open panels, save, change scene or swap attachments.
 * Balance and mission progress live in the preference store, not in this component. The attachment
 * methods choose their target by `detechMode` and read what is fitted from the objects' own active
 * state.
 */
#include "game/hud/canvas_control.h"

#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/render_types.h"
#include "engine/runtime/application.h"
#include "engine/ui/text.h"
#include "game/effects/clsoe_stop_audio.h"
#include "game/effects/light_manager.h"
#include "game/hud/finish_canvas.h"
#include "game/hud/money_text.h"
#include "game/machinery/game_backhoe.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/save/preference_keys.h"
#include "game/save/save_object_location_data.h"
#include "kits/vehicle/transmission.h"
#include "kits/vehicle/vehicle_controller.h"

namespace game {

namespace {

// A build index, so reordering the scenes of the build must be matched here.
constexpr int menuScene = 0;

}  // namespace

void CanvasControl::onFrame() {
  // The store is the only copy of the balance: read it for each display.
  showMoney(*TotalDolar, app().prefs().getInt(keys::GameScore));
  showMoney(*charecterMoney, app().prefs().getInt(keys::GameScore));
  if (isStopped) startTime += time().frameTime;
}

void CanvasControl::ManualGear(std::int32_t gear) {
  kits::VehicleController* vehicle = vehicleChanger->nearestVehicle();
  kits::Transmission* transmission = vehicle ? vehicle->transmission() : nullptr;
  if (transmission) transmission->shiftInto(gear);
}

void CanvasControl::OpenGameOverPanel() { GameOverPanel->setActive(true); }

void CanvasControl::FillFinishValues() {
  // A missing muter is logged but stops nothing: the finish panel still opens and the next mission
  // is still unlocked.
  if (auto* muter = object().find<ClsoeStopAudio>())
    muter->MuteAudio();
  else if (auto* log = scene().context().log)
    log->error("{}: FillFinishValues needs a ClsoeStopAudio on the HUD's object; the scene is not muted",
               object().path());
  finCanvas->fillFinishedValues();
  FinishPanel->setActive(true);
  unlockNextMission();
}

void CanvasControl::unlockNextMission() {
  engine::PreferenceStore& prefs = app().prefs();
  const std::int32_t unlocked = prefs.getInt(keys::CurrentLevelUnlocked);
  const std::int32_t mission = prefs.getInt(keys::SelectedMission);
  // Only a mission that was reached unlocks the next one, and progress only
  // grows: finishing an earlier mission again keeps what is unlocked.
  const bool reached = unlocked >= mission;
  // With 3 unlocked, finishing mission 3 stores 4, finishing 2 stores nothing, and 5 counts as not
  // reached. The limit test stands before the additions so that mission + 1 cannot overflow.
  if (reached && mission < std::numeric_limits<std::int32_t>::max() && mission + 1 > unlocked)
    prefs.setInt(keys::CurrentLevelUnlocked, mission + 1);
}

void CanvasControl::MainMenu() { leaveForMenu(); }

// Goes to the menu just as MainMenu does; it does not load a mission itself.
void CanvasControl::NextOpen() { leaveForMenu(); }

void CanvasControl::leaveForMenu() {
  // Comes before the load, while this scene's light manager is still there to ask.
  if (lightManager) lightManager->saveWatch();
  app().loadScene(menuScene);
}

void CanvasControl::Restart() { app().loadScene(app().activeScene()->buildIndex()); }

void CanvasControl::StopButton() {
  // Runs on every press, including a second one that restarts the clock.
  if (saveObjectLocationData) {
    saveObjectLocationData->SaveCarProperties();
    saveObjectLocationData->SaveObjetLocation();
  }
  StopPanel->setActive(true);
  isStopped = !isStopped;
}

void CanvasControl::ResumeButton() {
  StopPanel->setActive(false);
  isStopped = !isStopped;
}

void CanvasControl::startbackhoeControllerEngine() { backhoeController->StartEngine2(); }

void CanvasControl::SetforkliftandHummerText() {
  switch (detechMode) {
    case hummer:
      // Both this question and forklifGet test activeInScene, so the text names what confirming
      // will do.
      forkliftText->setText(HummerGameObj->activeInScene() ? "Would you like to uninstall the Hummer ?"
                                                           : "Would you like to install the Hummer ?");
      break;
    case forklift:
      forkliftText->setText(forkliftObj->activeInScene() ? "Would you like to uninstall the forklift ?"
                                                         : "Would you like to install the forklift ?");
      break;
    default:
      break;
  }
}

void CanvasControl::forklifGet() {
  if (detechMode == hummer)
    switchHummer();
  else if (detechMode == forklift)
    forkliftObj->setActive(!forkliftObj->activeInScene());
  else
    return;
  // Reached after either kind of swap, so the hummer plays this clip too.
  audioSource->setClip(audioClipForklift);
  audioSource->play();
  forkliftGetButton->setActive(false);
}

// The hammer and the bucket take turns: fitting the hammer hides the bucket's
// mesh, teeth and collision object, removing it brings them back.
void CanvasControl::switchHummer() {
  const bool fit = !HummerGameObj->activeInScene();
  HummerGameObj->setActive(fit);
  BucketCollider->setActive(!fit);
  // Only the mesh is switched off; the bucket object itself stays active.
  if (auto* bucket = BucketGameObj->find<engine::MeshRenderer>()) bucket->setEnabled(!fit);
  BucketTeeth->setActive(!fit);
}

}  // namespace game

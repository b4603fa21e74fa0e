/*
 * Describes the HUD's components and the mission data asset to the engine registry by string name.
 * `registerHudTypes` sets the order: mission info first, then the finish panel by name alone, then
 * the whole of CanvasControl, and only then the finish panel's own fields. The small components
 * that mirror the state of the vehicle follow, each needing just types registered earlier. A field
 * is described once with its member pointer, and named a second time through `required` if it is a
 * reference the component is meant to have.
 */
#include "game/hud/hud_types.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/effects/light_manager.h"
#include "game/hud/canvas_control.h"
#include "game/hud/engine_button_state.h"
#include "game/hud/finish_canvas.h"
#include "game/hud/gear_shift_shade.h"
#include "game/hud/get_in_button_state.h"
#include "game/hud/info_text_control.h"
#include "game/hud/info_text_so.h"
#include "game/hud/mission_completed_bar.h"
#include "game/hud/speedometer.h"
#include "game/machinery/change_active_color.h"
#include "game/machinery/game_backhoe.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/save/save_object_location_data.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/vehicle_switcher.h"

namespace game {

namespace {

// The asset type goes first because components registered later hold references to it, among them
// the finish panel's `info_sc_object`.
void registerMissionInfo(engine::Registry& registry) {
  // Registered with `addAsset`, not `add`: InfoTextSO is a data struct that components point to,
  // not a component placed on an object. The finish panel holds it through a pointer to const and
  // so only reads it.
  registry.addAsset<InfoTextSO>("InfoTextSO")
      .field("missionNumber", &InfoTextSO::missionNumber)
      .field("kmNumber", &InfoTextSO::kmNumber)
      .field("missionPrice", &InfoTextSO::missionPrice)
      .field("missionName", &InfoTextSO::missionName)
      .field("missionAciklama", &InfoTextSO::missionAciklama)
      .field("missionAgirlikNumber", &InfoTextSO::missionAgirlikNumber);
  // "infoNum" is only the published name. Its value comes from `shownDescription()` each time the
  // getter runs, and there is no member pointer through which it could be written.
  registry.add<InfoTextControl>("InfoTextControl")
      .field("infoText", &InfoTextControl::infoText)
      .field("info_sc_object", &InfoTextControl::info_sc_object)
      .field("infoTextImage", &InfoTextControl::infoTextImage)
      .field("openButton", &InfoTextControl::openButton)
      .field("closeButton", &InfoTextControl::closeButton)
      .readOnly("infoNum", [](const InfoTextControl& c) { return c.shownDescription(); })
      .operation("OpenInfoImage", &InfoTextControl::OpenInfoImage);
  // The string "maxMissonCount" follows the member's spelling. If the member is ever renamed, the
  // string is a separate decision, since it is the name the registry knows.
  registry.add<MissionCompletedBar>("MissionCompletedBar")
      .field("completedBar", &MissionCompletedBar::completedBar)
      .field("maxMissonCount", &MissionCompletedBar::maxMissonCount)
      .field("missionCount", &MissionCompletedBar::missionCount)
      .operation("fillCompletedBar", &MissionCompletedBar::fillCompletedBar);
}

// A new reference in CanvasControl needs an entry in the field chain and, unless it may be empty,
// a second one in the list of required names. The compiler does not compare the two strings, so
// they have to be kept equal by hand. Plain values such as `startTime`, `detechMode` and
// `vehicleRepairValue` stay out of that list.
void registerCanvasControl(engine::Registry& registry) {
  // Kept in a variable because the loop over the required names goes on using it after the chain
  // has ended.
  auto hud = registry.add<CanvasControl>("CanvasControl");
  // "isStopped" is private in the class and is published through `clockRunning()`, so true means
  // that the play clock runs. `startTime`, the clock's value, is an ordinary field and can be
  // written. The operation "RepairCar" is the panel's confirm for fuel and repair alike; the
  // sequences `fillFuel` and `repairCar`, the latter differing only in its first letter, are not
  // registered.
  hud.field("finCanvas", &CanvasControl::finCanvas)
      .field("lightManager", &CanvasControl::lightManager)
      .field("homeObj", &CanvasControl::homeObj)
      .field("StopPanel", &CanvasControl::StopPanel)
      .field("FinishPanel", &CanvasControl::FinishPanel)
      .field("GameOverPanel", &CanvasControl::GameOverPanel)
      .field("notEnoughMoneyPnaleAlert", &CanvasControl::notEnoughMoneyPnaleAlert)
      .field("CanvasFadeObjectPinpong", &CanvasControl::CanvasFadeObjectPinpong)
      .field("VehicleRepairPanel", &CanvasControl::VehicleRepairPanel)
      .field("vehicleRepairValue", &CanvasControl::vehicleRepairValue)
      .field("vehicleRepairValueText", &CanvasControl::vehicleRepairValueText)
      .field("detechMode", &CanvasControl::detechMode)
      .field("audioSource", &CanvasControl::audioSource)
      .field("audioClipRepair", &CanvasControl::audioClipRepair)
      .field("audioClipFuel", &CanvasControl::audioClipFuel)
      .field("forkliftGetButton", &CanvasControl::forkliftGetButton)
      .field("forkliftObj", &CanvasControl::forkliftObj)
      .field("forkliftText", &CanvasControl::forkliftText)
      .field("audioClipForklift", &CanvasControl::audioClipForklift)
      .field("HummerGameObj", &CanvasControl::HummerGameObj)
      .field("BucketGameObj", &CanvasControl::BucketGameObj)
      .field("BucketTeeth", &CanvasControl::BucketTeeth)
      .field("BucketCollider", &CanvasControl::BucketCollider)
      .field("startTime", &CanvasControl::startTime)
      .readOnly("isStopped", [](const CanvasControl& c) { return c.clockRunning(); })
      .field("vehicleChanger", &CanvasControl::vehicleChanger)
      .field("saveObjectLocationData", &CanvasControl::saveObjectLocationData)
      .field("TotalDolar", &CanvasControl::TotalDolar)
      .field("charecterMoney", &CanvasControl::charecterMoney)
      .field("backhoeController", &CanvasControl::backhoeController)
      .operation("ManualGear", &CanvasControl::ManualGear)
      .operation("OpenGameOverPanel", &CanvasControl::OpenGameOverPanel)
      .operation("FillFinishValues", &CanvasControl::FillFinishValues)
      .operation("MainMenu", &CanvasControl::MainMenu)
      .operation("NextOpen", &CanvasControl::NextOpen)
      .operation("Restart", &CanvasControl::Restart)
      .operation("StopButton", &CanvasControl::StopButton)
      .operation("ResumeButton", &CanvasControl::ResumeButton)
      .operation("startbackhoeControllerEngine", &CanvasControl::startbackhoeControllerEngine)
      .operation("SetforkliftandHummerText", &CanvasControl::SetforkliftandHummerText)
      .operation("forklifGet", &CanvasControl::forklifGet)
      .operation("OpenRepairVehiclePanel", &CanvasControl::OpenRepairVehiclePanel)
      .operation("RepairCar", &CanvasControl::RepairCar);
  // Every reference but the day-night lighting and the position save.
  for (const char* name : {"finCanvas",
                           "homeObj",
                           "StopPanel",
                           "FinishPanel",
                           "GameOverPanel",
                           "notEnoughMoneyPnaleAlert",
                           "CanvasFadeObjectPinpong",
                           "VehicleRepairPanel",
                           "vehicleRepairValueText",
                           "audioSource",
                           "audioClipRepair",
                           "audioClipFuel",
                           "forkliftGetButton",
                           "forkliftObj",
                           "forkliftText",
                           "audioClipForklift",
                           "HummerGameObj",
                           "BucketGameObj",
                           "BucketTeeth",
                           "BucketCollider",
                           "vehicleChanger",
                           "TotalDolar",
                           "charecterMoney",
                           "backhoeController"})
    hud.required(name);
}

}  // namespace

void registerHudTypes(engine::Registry& registry) {
  // Has to run before the finish panel's fields are described, as one of them points to
  // InfoTextSO.
  registerMissionInfo(registry);
  // The finish panel and the HUD refer to each other: each is registered
  // before the other names it in a field, so both fields describe it by name.
  auto finish = registry.add<FınıshCanvas>("FınıshCanvas");
  // `finish` is used again after this call, so the handle has to stay usable while another type is
  // being added to the registry.
  registerCanvasControl(registry);
  // None of these references is marked required, unlike most of CanvasControl's. `minTimeText` is
  // registered although the panel leaves that text as the scene has it.
  finish.field("hourTimeText", &FınıshCanvas::hourTimeText)
      .field("minTimeText", &FınıshCanvas::minTimeText)
      .field("secondTimeText", &FınıshCanvas::secondTimeText)
      .field("moneyText", &FınıshCanvas::moneyText)
      .field("info_sc_object", &FınıshCanvas::info_sc_object)
      .field("cvControl", &FınıshCanvas::cvControl)
      .operation("fillFinishedValues", &FınıshCanvas::fillFinishedValues);
  // Both references are required because the component does nothing without them: `onLateFrame`
  // returns early if either is null, and the button would then keep whatever state it had, with no
  // sign of the cause.
  registry.add<GetInButtonState>("GetInButtonState")
      .field("switcher", &GetInButtonState::switcher)
      .field("button", &GetInButtonState::button)
      .required("switcher")
      .required("button");
  // One missing reference stops the whole component: without `stopButton`, for example, the start
  // button is no longer updated either. That is why all three are required.
  registry.add<EngineButtonState>("EngineButtonState")
      .field("input", &EngineButtonState::input)
      .field("startButton", &EngineButtonState::startButton)
      .field("stopButton", &EngineButtonState::stopButton)
      .required("input")
      .required("startButton")
      .required("stopButton");
  // `gear` is the one reference here not marked required; `input` and `reading` are.
  registry.add<Speedometer>("Speedometer")
      .field("input", &Speedometer::input)
      .field("reading", &Speedometer::reading)
      .field("gear", &Speedometer::gear)
      .required("input")
      .required("reading");
  // `gears` has to be set before the first frame, when the highlights are collected; one assigned
  // later is not picked up. `shiftingOpacity` is optional, with 0.4 as its default, and is clamped
  // to 0..1 where it is used: a scene value of 1.5 counts as 1 and gives no dimming at all.
  registry.add<GearShiftShade>("GearShiftShade")
      .field("input", &GearShiftShade::input)
      .field("gears", &GearShiftShade::gears)
      .field("shiftingOpacity", &GearShiftShade::shiftingOpacity)
      .required("input")
      .required("gears");
}

}  // namespace game

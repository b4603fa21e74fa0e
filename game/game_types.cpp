/*
 * Describes the game's component types to an engine registry, so that their members can be reached
 * by string name. `registerGameTypes` is the way in: it takes the render types and the kits first,
 * then one group of game types after another. The save, menu and player groups are written out
 * here as file-local helpers; the other groups come from the `*_types.h` headers of their own
 * folders. Nothing is kept between calls, as each result goes straight into the registry passed
 * in.
 */
#include "game/game_types.h"

#include "engine/core/reflection.h"
#include "engine/render/render_types.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_types.h"
#include "game/economy/economy_types.h"
#include "game/effects/effects_types.h"
#include "game/hud/hud_types.h"
#include "game/hud/info_text_so.h"
#include "game/links/links_types.h"
#include "game/machinery/machinery_types.h"
#include "game/menu/job_board.h"
#include "game/menu/loading.h"
#include "game/menu/main_menu_manager.h"
#include "game/menu/openscene.h"
#include "game/missions/missions_types.h"
#include "game/notifications/notifications_types.h"
#include "game/player/highlight.h"
#include "game/player/item.h"
#include "game/player/pickable_body.h"
#include "game/player/play_sound_on_use.h"
#include "game/player/player_pickup.h"
#include "game/player/step_sound.h"
#include "game/player/walk_stick_input.h"
#include "game/save/player_prefs_save.h"
#include "game/save/save_object_location_data.h"
#include "kits/backhoe/backhoe_controller.h"
#include "kits/backhoe/backhoe_input.h"
#include "kits/backhoe/backhoe_types.h"
#include "kits/chasecam/chase_camera.h"
#include "kits/chasecam/chasecam_types.h"
#include "kits/joystick/joystick_types.h"
#include "kits/joystick/virtual_joystick.h"
#include "kits/minimap/minimap_types.h"
#include "kits/vehicle/foot_controller.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_switcher.h"
#include "kits/vehicle/vehicle_types.h"

namespace game {

namespace {

void registerMenu(engine::Registry& registry) {
  // Each call in a chain adds to the type just named. The string and the member pointer are
  // separate arguments, so the compiler checks the pointer but not the string: renaming a member
  // leaves the registered name as it was until the string is changed too.
  registry.add<MainMenuManager>("MainMenuManager")
      .field("FadePanel", &MainMenuManager::FadePanel)
      .field("policyUrl", &MainMenuManager::policyUrl)
      .operation("OpenContinueGame", &MainMenuManager::OpenContinueGame)
      .operation("OpenNewGame", &MainMenuManager::OpenNewGame)
      .operation("OpenPrivacyPolicy", &MainMenuManager::OpenPrivacyPolicy)
      .operation("CloseGame", &MainMenuManager::CloseGame)
      .operation("LoadYourAsyncScene", &MainMenuManager::LoadYourAsyncScene);
  // `fillCount` and `isloading` are static, so the getters ignore the instance they are given and
  // every Loading reports the same values. Statics outlive any one component, which is why the
  // type also hands over a `processState` function besides its per-object fields.
  registry.add<Loading>("Loading")
      .field("LoadingBar", &Loading::LoadingBar)
      .field("LoadingPanel", &Loading::LoadingPanel)
      .field("katsayi", &Loading::katsayi)
      .readOnly("fillCount", [](const Loading&) { return Loading::fillCount; })
      .readOnly("isloading", [](const Loading&) { return Loading::isloading; })
      .operation("LoadingFinish", &Loading::LoadingFinish)
      .processState(&Loading::resetProcessState);
  registry.add<openscene>("openscene").operation("OpenScene", &openscene::OpenScene);
  // Only `missions`, `menu` and `panel` are marked required; the button, name and pay lists and
  // the two colours are not. `required` repeats the field's string, so both spellings must stay
  // the same. `jobCount` is asked of the board itself through a method, unlike the static values
  // of Loading.
  registry.add<JobBoard>("JobBoard")
      .field("missions", &JobBoard::missions)
      .field("menu", &JobBoard::menu)
      .field("panel", &JobBoard::panel)
      .field("jobButtons", &JobBoard::jobButtons)
      .field("jobNames", &JobBoard::jobNames)
      .field("jobPays", &JobBoard::jobPays)
      .field("openColor", &JobBoard::openColor)
      .field("lockedColor", &JobBoard::lockedColor)
      .required("missions")
      .required("menu")
      .required("panel")
      .readOnly("jobCount", [](const JobBoard& c) { return c.jobCount(); })
      .operation("OpenBoard", &JobBoard::OpenBoard)
      .operation("CloseBoard", &JobBoard::CloseBoard)
      .operation("ChooseJob", &JobBoard::ChooseJob);
}

void registerSave(engine::Registry& registry) {
  // Added by name alone: the registry learns the type but is given no field or operation of it.
  registry.add<PlayerPrefsSave>("PlayerPrefsSave");
  // The operation names keep the spelling of the methods ("SaveObjetLocation",
  // "SetGObjetLocation"). Anything that looks an operation up by name has to use exactly these
  // strings.
  registry.add<SaveObjectLocationData>("SaveObjectLocationData")
      .field("playerPrefsSave", &SaveObjectLocationData::playerPrefsSave)
      .field("locationSaveObjects", &SaveObjectLocationData::locationSaveObjects)
      .field("playerOBJ", &SaveObjectLocationData::playerOBJ)
      .field("vcChanger", &SaveObjectLocationData::vcChanger)
      .field("mobileVehicleInputProvider", &SaveObjectLocationData::mobileVehicleInputProvider)
      .operation("SaveObjetLocation", &SaveObjectLocationData::SaveObjetLocation)
      .operation("SetGObjetLocation", &SaveObjectLocationData::SetGObjetLocation)
      .operation("SaveCarProperties", &SaveObjectLocationData::SaveCarProperties)
      .operation("SetFuel", &SaveObjectLocationData::SetFuel);
}

void registerPlayer(engine::Registry& registry) {
  registry.add<WalkStickInput>("WalkStickInput")
      .field("stick", &WalkStickInput::stick)
      .field("character", &WalkStickInput::character);
  // `lastPosition` is registered as an ordinary writable field, next to the settings such as
  // `distanceBetweenSteps`, and not through `readOnly`.
  registry.add<StepSound>("StepSound")
      .field("distanceBetweenSteps", &StepSound::distanceBetweenSteps)
      .field("pitchRandomness", &StepSound::pitchRandomness)
      .field("stepSound", &StepSound::stepSound)
      .field("lastPosition", &StepSound::lastPosition)
      .field("source", &StepSound::source)
      .operation("PlayStepSound", &StepSound::PlayStepSound);
  registry.add<PlayerPickup>("PlayerPickup")
      .field("pickableLayerMask", &PlayerPickup::pickableLayerMask)
      .field("playerCameraTransform", &PlayerPickup::playerCameraTransform)
      .field("pickUpUI", &PlayerPickup::pickUpUI)
      .field("dropUI", &PlayerPickup::dropUI)
      .field("hitRange", &PlayerPickup::hitRange)
      .field("pickUpParent", &PlayerPickup::pickUpParent)
      .field("inHandItem", &PlayerPickup::inHandItem)
      .field("pickUpSource", &PlayerPickup::pickUpSource)
      .operation("PickUp", &PlayerPickup::PickUp)
      .operation("Drop", &PlayerPickup::Drop)
      .operation("AddHealth", &PlayerPickup::AddHealth);
  registry.add<Highlight>("Highlight")
      .field("renderers", &Highlight::renderers)
      .field("color", &Highlight::color)
      .operation("ToggleHighlight", &Highlight::ToggleHighlight);
  registry.add<Item>("Item").field("line", &Item::line).operation("setLine", &Item::setLine);
  // PickableItem and PickalbeObject are two classes, each with its own `KeepWorldPosition`. The
  // field names are equal, so only the type name tells them apart, and the two type strings must
  // not be merged or swapped.
  registry.add<PickableItem>("PickableItem").field("KeepWorldPosition", &PickableItem::KeepWorldPosition);
  registry.add<PickalbeObject>("PickalbeObject")
      .field("KeepWorldPosition", &PickalbeObject::KeepWorldPosition);
  registry.add<PlaySoundOnUse>("PlaySoundOnUse")
      .field("clip", &PlaySoundOnUse::clip)
      .field("volume", &PlaySoundOnUse::volume)
      .operation("PlayClip", &PlaySoundOnUse::PlayClip);
}

}  // namespace

// The order of the calls matters: a type has to be in the registry before another type's field
// refers to it. A new group belongs after the groups its fields point to. Nothing here remembers
// an earlier call, so a second call would run every registration again.
void registerGameTypes(engine::Registry& registry) {
  // The presentation components the scenes carry, then the kits: game types extend theirs.
  engine::registerRenderTypes(registry);
  // The HUD's `input` and `switcher` fields point to TouchInputProvider and VehicleSwitcher, which
  // belong to this kit.
  kits::registerVehicleTypes(registry);
  kits::registerBackhoeTypes(registry);
  kits::registerChaseCameraTypes(registry);
  kits::registerJoystickTypes(registry);
  kits::registerMinimapTypes(registry);
  // Comes before the HUD, whose CanvasControl has a field pointing to SaveObjectLocationData.
  registerSave(registry);
  registerMenu(registry);
  registerMachineryTypes(registry);
  registerPlayer(registry);
  registerEffectsTypes(registry);
  // Comes after machinery and effects: CanvasControl's fields point to the game's vehicle
  // switcher, its backhoe controller and the light manager, and GearShiftShade's to
  // ChangeActiveColor.
  registerHudTypes(registry);
  registerEconomyTypes(registry);
  registerMissionsTypes(registry);
  registerNotificationsTypes(registry);
  registerLinksTypes(registry);
  registerAdsTypes(registry);
}

}  // namespace game

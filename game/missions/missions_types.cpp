/*
 * Describes the mission components and the MissionSCO asset to the engine's registry: type names,
 * fields, read-only values, operations and the references that must be filled. Four local helpers
 * each take one group (the hint chain, log transport, digging and hammering, the zones), and
 * registerMissionsTypes runs them on the registry it is given. The registered names are plain
 * strings, separate from the C++ identifiers, so renaming a member does not rename its entry, and
 * the odd spellings are part of the names.
 */
#include "game/missions/missions_types.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/text.h"
#include "game/hud/canvas_control.h"
#include "game/hud/info_text_control.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/missions/bucket_control.h"
#include "game/missions/car_collission_detech.h"
#include "game/missions/finish.h"
#include "game/missions/gate_control.h"
#include "game/missions/hydraulic_hummer_control.h"
#include "game/missions/location_next_mis_info.h"
#include "game/missions/log_attechment_next_mis_info.h"
#include "game/missions/log_properties.h"
#include "game/missions/mission_goal.h"
#include "game/missions/mission_sco.h"
#include "game/missions/mission_waypoint.h"
#include "game/missions/move_to_position.h"
#include "game/missions/mud_scale_controller.h"
#include "game/missions/open_next_location.h"
#include "game/missions/pass_info.h"
#include "game/missions/set_kepce_parent.h"
#include "game/missions/set_wood_child.h"
#include "game/missions/stone_control.h"
#include "kits/minimap/minimap.h"

namespace game {

namespace {

void registerMissionChain(engine::Registry& registry) {
  registry.addAsset<MissionSCO>("MissionSCO").field("missionInsfoString", &MissionSCO::missionInsfoString);
  registry.add<PassInfo>("PassInfo")
      .field("missionSCO", &PassInfo::missionSCO)
      .field("infoTextControl", &PassInfo::infoTextControl)
      .required("missionSCO")
      .required("infoTextControl")
      .operation("NextMission", &PassInfo::NextMission);
  registry.add<OpenNextLocation>("OpenNextLocation")
      .field("nextPosition", &OpenNextLocation::nextPosition)
      .operation("SetNextPOsition", &OpenNextLocation::SetNextPOsition);
  registry.add<LocationNextMisInfo>("LocationNextMisInfo")
      .field("passInfo", &LocationNextMisInfo::passInfo)
      .field("ok", &LocationNextMisInfo::ok)
      .required("passInfo")
      .required("ok");
  // The three required references are those without which the waypoint's late step returns early.
  // The rest have a fallback: no active safe area means the whole screen, no arrow means none is
  // drawn, and an empty unit leaves the bare number.
  registry.add<MissionWaypoint>("MissionWaypoint")
      .field("img", &MissionWaypoint::img)
      .field("target", &MissionWaypoint::target)
      .field("meter", &MissionWaypoint::meter)
      .field("safeAreas", &MissionWaypoint::safeAreas)
      .field("arrow", &MissionWaypoint::arrow)
      .field("arrowOffset", &MissionWaypoint::arrowOffset)
      .field("unit", &MissionWaypoint::unit)
      .required("img")
      .required("target")
      .required("meter");
}

void registerLogTransport(engine::Registry& registry) {
  // `balers` needs at least nine entries for counting to complete the load, since `count` stops at
  // the list's size and the ninth log is the one that completes it. `count` is also the index of
  // the next visual: at 2, the next log shows balers[2] and the count becomes 3. The name
  // "setınfo" has a dotless ı, so the same word typed with a plain i is a different string.
  registry.add<LogAttechmentNextMisInfo>("LogAttechmentNextMisInfo")
      .field("passInfo", &LogAttechmentNextMisInfo::passInfo)
      .field("openNextLoc", &LogAttechmentNextMisInfo::openNextLoc)
      .field("balers", &LogAttechmentNextMisInfo::balers)
      .field("count", &LogAttechmentNextMisInfo::count)
      .required("passInfo")
      .required("openNextLoc")
      .readOnly("isDOne", [](const LogAttechmentNextMisInfo& c) { return c.isDOne(); })
      .operation("ChangeInfo", &LogAttechmentNextMisInfo::ChangeInfo)
      .operation("setınfo", &LogAttechmentNextMisInfo::setınfo)
      .operation("ReduceCount", &LogAttechmentNextMisInfo::ReduceCount);
  // A value given to `isOnTractor` before the first frame does not last, as that frame sets it to
  // true. `isenabled` is read-only because the log's own trigger callbacks drive it: false once
  // counted, true again if a held log leaves the trailer.
  registry.add<LogProperties>("LogProperties")
      .field("isOnTractor", &LogProperties::isOnTractor)
      .readOnly("isenabled", [](const LogProperties& c) { return c.isenabled(); });
  registry.add<SetWoodChild>("SetWoodChild");
  // Only the gate is a field; the swing is a compile-time constant and cannot be tuned per gate.
  registry.add<GateControl>("GateControl").field("gate", &GateControl::gate);
  // Read-only because Finish looks the controller up itself; it is null until the first frame.
  registry.add<Finish>("Finish").readOnly("CsControl", [](const Finish& f) { return f.CsControl(); });
}

// Every reference here may be left empty: the step that uses it is skipped.
void registerDigging(engine::Registry& registry) {
  registry.add<MudScaleController>("MudScaleController")
      .field("mudGmj", &MudScaleController::mudGmj)
      .field("reduceScaleRate", &MudScaleController::reduceScaleRate)
      .field("audioSource", &MudScaleController::audioSource)
      .field("currentScale", &MudScaleController::currentScale)
      .field("maxScale", &MudScaleController::maxScale)
      .field("bucketControl", &MudScaleController::bucketControl)
      .operation("ReduceScale", &MudScaleController::ReduceScale)
      .operation("IncreaseScale", &MudScaleController::IncreaseScale);
  registry.add<BucketControl>("BucketControl")
      .field("effect", &BucketControl::effect)
      .field("mudScaleControl", &BucketControl::mudScaleControl)
      .field("mechanicalPart", &BucketControl::mechanicalPart)
      .field("isEmtyValue", &BucketControl::isEmtyValue);
  registry.add<SetKepceParent>("SetKepceParent");
  // `healt` is the starting health that the hammer wears down, and a stone breaks below 0, not at
  // 0. With `healt` 3 and a `healtReduce` of 1, one piece in contact breaks it on the fourth fixed
  // step, two pieces on the second.
  registry.add<StoneControl>("StoneControl")
      .field("brokenStone", &StoneControl::brokenStone)
      .field("healt", &StoneControl::healt)
      .field("audioSource", &StoneControl::audioSource)
      .readOnly("isBroken", [](const StoneControl& c) { return c.isBroken(); })
      .operation("InstantiatedStone", &StoneControl::InstantiatedStone);
  // `stoneControl` is read-only since contact decides which stone is hammered; it is null when
  // there is none.
  registry.add<HydraulicHummerControl>("HydraulicHummerControl")
      .field("audioSource", &HydraulicHummerControl::audioSource)
      .field("clip", &HydraulicHummerControl::clip)
      .field("effect", &HydraulicHummerControl::effect)
      .field("healtReduce", &HydraulicHummerControl::healtReduce)
      .readOnly("stoneControl", [](const HydraulicHummerControl& c) { return c.stoneControl(); })
      .operation("setEmptyObject", &HydraulicHummerControl::setEmptyObject);
  // `isMet` is worked out from the piles and stones at each read, while `isDone` is a stored flag
  // that goes with the single firing of `onDone`.
  registry.add<MissionGoal>("MissionGoal")
      .field("mission", &MissionGoal::mission)
      .field("fillPiles", &MissionGoal::fillPiles)
      .field("stones", &MissionGoal::stones)
      .field("onDone", &MissionGoal::onDone)
      .readOnly("isMet", [](const MissionGoal& c) { return c.isMet(); })
      .readOnly("isDone", [](const MissionGoal& c) { return c.isDone(); });
}

void registerZones(engine::Registry& registry) {
  // The three required references are used by the move without a null check, whereas `miniMap` is
  // tested before use and may stay empty. A balance equal to the price is enough: with
  // `moveMoneyValue` 200, a balance of 199 shows the alert and 200 pays. For SetMoveType, 0
  // selects the vehicle and any other number the character.
  registry.add<MoveToPosition>("MoveToPosition")
      .field("type", &MoveToPosition::type)
      .field("vcChanger", &MoveToPosition::vcChanger)
      .field("miniMap", &MoveToPosition::miniMap)
      .field("notEnoughMoneyPnaleAlert", &MoveToPosition::notEnoughMoneyPnaleAlert)
      .field("CanvasFadeObjectPinpong", &MoveToPosition::CanvasFadeObjectPinpong)
      .field("moveMoneyValue", &MoveToPosition::moveMoneyValue)
      .required("vcChanger")
      .required("notEnoughMoneyPnaleAlert")
      .required("CanvasFadeObjectPinpong")
      .operation("MoveObject", &MoveToPosition::MoveObject)
      .operation("SetMoveType", &MoveToPosition::SetMoveType)
      .operation("setTarget", &MoveToPosition::setTarget)
      .operation("setCharacterTarget", &MoveToPosition::setCharacterTarget);
  // What must be filled depends on the zone's own mode: mode 0 needs neither reference, modes 1 to
  // 4 need `gamePlayManager`, and mode 5 needs both. The numbers in the condition texts are typed
  // by hand, so they must be changed together with the DetechMode values.
  registry.add<CarCollissionDetech>("CarCollissionDetech")
      .field("detechMode", &CarCollissionDetech::detechMode)
      .field("gamePlayManager", &CarCollissionDetech::gamePlayManager)
      .field("moveToPosition", &CarCollissionDetech::moveToPosition)
      .required("gamePlayManager", "while detechMode is not gotogarage (0)",
                [](const CarCollissionDetech& zone) { return zone.detechMode != gotogarage; })
      .required("moveToPosition", "while detechMode is death (5)",
                [](const CarCollissionDetech& zone) { return zone.detechMode == death; });
}

}  // namespace

// The helpers are local to this source file, so a new group takes effect only once it is called
// from here.
void registerMissionsTypes(engine::Registry& registry) {
  registerMissionChain(registry);
  registerLogTransport(registry);
  registerDigging(registry);
  registerZones(registry);
}

}  // namespace game

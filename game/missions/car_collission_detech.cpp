/*
 * Turns trigger callbacks into HUD changes or a trip home for the player. Enter, stay and leave
 * all feed one overlap tracker, and only an arrival or departure it reports reaches entered or
 * left, which then branch on the zone's mode. The mode also picks the tag that is tracked, so a
 * gotogarage zone tracks nothing.
 */
#include "game/missions/car_collission_detech.h"

#include "engine/core/object.h"
#include "game/hud/canvas_control.h"
#include "game/missions/move_to_position.h"
#include "game/missions/scene_tags.h"

namespace game {

namespace {

bool serviceStation(DetechMode mode) { return mode == fuel || mode == repairCenter; }
bool attachmentStand(DetechMode mode) { return mode == hummer || mode == forklift; }

}  // namespace

std::string_view CarCollissionDetech::wantedTag() const {
  if (serviceStation(detechMode)) return tags::Vehicle;
  if (attachmentStand(detechMode)) return tags::Extended;
  if (detechMode == death) return tags::Player;
  return {};
}

void CarCollissionDetech::onTriggerEnter(engine::Collider& other) {
  if (!wantedTag().empty()) react(inside_.enter(other, wantedTag()));
}

// A body that gains the wanted tag while already inside arrives through this call, not through
// enter.
void CarCollissionDetech::onTriggerStay(engine::Collider& other) {
  if (!wantedTag().empty()) react(inside_.stay(other, wantedTag()));
}

void CarCollissionDetech::onTriggerLeave(engine::Collider& other) { react(inside_.leave(other)); }

void CarCollissionDetech::react(engine::TaggedOverlaps::Change change) {
  if (change == engine::TaggedOverlaps::Change::arrived) entered();
  if (change == engine::TaggedOverlaps::Change::departed) left();
}

void CarCollissionDetech::entered() {
  if (serviceStation(detechMode)) {
    // The mode is stored before the panel call, because the HUD acts on it to tell fuel from
    // repair.
    gamePlayManager->detechMode = detechMode;
    gamePlayManager->OpenRepairVehiclePanel();
    gamePlayManager->VehicleRepairPanel->setActive(true);
  } else if (attachmentStand(detechMode)) {
    gamePlayManager->detechMode = detechMode;
    gamePlayManager->forkliftGetButton->setActive(true);
    gamePlayManager->SetforkliftandHummerText();
  } else if (detechMode == death) {
    moveToPosition->SetMoveType(1);  // 1: the player on foot
    moveToPosition->CanvasFadeObjectPinpong->setActive(true);
    // The sequence is started on moveToPosition, after its move type and fade are set.
    moveToPosition->startSequence(moveToPosition->setPosition(gamePlayManager->homeObj));
  }
}

// Leaving a death zone does nothing.
void CarCollissionDetech::left() {
  if (serviceStation(detechMode)) {
    gamePlayManager->detechMode = detechMode;
    gamePlayManager->OpenRepairVehiclePanel();
    // Hiding comes after OpenRepairVehiclePanel, so hidden is the state that stands.
    gamePlayManager->VehicleRepairPanel->setActive(false);
  } else if (attachmentStand(detechMode)) {
    gamePlayManager->detechMode = detechMode;
    gamePlayManager->forkliftGetButton->setActive(false);
  }
}

}  // namespace game

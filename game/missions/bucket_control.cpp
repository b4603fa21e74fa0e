#include "game/missions/bucket_control.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/missions/mud_scale_controller.h"
#include "game/missions/scene_tags.h"

namespace game {

namespace {

using Change = engine::TaggedOverlaps::Change;

// The pile a collider belongs to: on the collider's own object or its body's.
MudScaleController* pileOf(const engine::Collider& other) {
  if (auto* pile = other.object().find<MudScaleController>()) return pile;
  return other.bodyObject().find<MudScaleController>();
}

}  // namespace

void BucketControl::onTriggerEnter(engine::Collider& other) {
  track(other, dirtPiles_.enter(other, tags::dirt), dropPiles_.enter(other, tags::landdrop));
}

// A collider that gains a pile's tag inside arrives on a later step.
void BucketControl::onTriggerStay(engine::Collider& other) {
  track(other, dirtPiles_.stay(other, tags::dirt), dropPiles_.stay(other, tags::landdrop));
}

void BucketControl::onTriggerLeave(engine::Collider& other) {
  track(other, dirtPiles_.leave(other), dropPiles_.leave(other));
}

// Leaves go unheard while disabled, so what is inside is forgotten.
void BucketControl::onDisabled() {
  dirtPiles_.clear();
  dropPiles_.clear();
}

// Digging comes before unloading, as a body could change tag between steps.
void BucketControl::track(engine::Collider& other, Change dirt, Change drop) {
  if (dirt == Change::none && drop == Change::none) return;
  MudScaleController* pile = pileOf(other);
  if (!pile) return;
  if (dirt == Change::arrived) digFrom(*pile);
  if (drop == Change::arrived) unloadOnto(*pile);
  if (dirt == Change::departed) leftPile(*pile, true);
  if (drop == Change::departed) leftPile(*pile, false);
}

void BucketControl::digFrom(MudScaleController& pile) {
  mudScaleControl = &pile;
  pile.bucketControl = this;
  pile.ReduceScale();
  setFull(true);
}

void BucketControl::unloadOnto(MudScaleController& pile) {
  mudScaleControl = &pile;
  pile.bucketControl = this;
  pile.IncreaseScale();
  setFull(false);
}

// Only the pile being left is forgotten: the bucket may have come to
// another one since.
void BucketControl::leftPile(const MudScaleController& pile, bool full) {
  if (mudScaleControl == &pile) mudScaleControl = nullptr;
  setFull(full);
}

void BucketControl::setFull(bool full) {
  if (effect) effect->setActive(full);
  isEmtyValue = !full;
}

}  // namespace game

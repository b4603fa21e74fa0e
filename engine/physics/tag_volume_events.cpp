#include "engine/physics/tag_volume_events.h"

#include "engine/core/bound_events.h"

namespace engine {

void TagVolumeEvents::onTriggerEnter(Collider& other) { react(inside_.enter(other, tag)); }

void TagVolumeEvents::onTriggerStay(Collider& other) { react(inside_.stay(other, tag)); }

void TagVolumeEvents::onTriggerLeave(Collider& other) { react(inside_.leave(other)); }

void TagVolumeEvents::onDisabled() { inside_.clear(); }

// The count is already up to date, so events that add or remove colliders
// (and so report again from inside this call) see a consistent state.
void TagVolumeEvents::react(TaggedOverlaps::Change change) {
  if (change == TaggedOverlaps::Change::arrived) fireBoundEvents(*this, "onEnter", onEnter);
  if (change == TaggedOverlaps::Change::departed) fireBoundEvents(*this, "onLeave", onLeave);
}

}  // namespace engine

/*
 * Switches an object on when a tagged body arrives and off once the last one has gone. Trigger
 * reports pass through the overlap set first, and only the change it returns is acted on.
 */
#include "engine/physics/show_while_inside.h"

#include "engine/core/object.h"

namespace engine {

void ShowWhileInside::onFirstFrame() {
  if (inside_.empty()) setShown(false);
}

void ShowWhileInside::onTriggerEnter(Collider& other) { react(inside_.enter(other, tag)); }

void ShowWhileInside::onTriggerStay(Collider& other) { react(inside_.stay(other, tag)); }

void ShowWhileInside::onTriggerLeave(Collider& other) { react(inside_.leave(other)); }

void ShowWhileInside::onDisabled() {
  inside_.clear();
  setShown(false);
}

void ShowWhileInside::react(TaggedOverlaps::Change change) {
  if (change == TaggedOverlaps::Change::arrived) setShown(true);
  // With two bodies inside, the first departure leaves the set non-empty and the object shown.
  if (change == TaggedOverlaps::Change::departed && inside_.empty()) setShown(false);
}

void ShowWhileInside::setShown(bool active) {
  if (shown) shown->setActive(active);
}

}  // namespace engine

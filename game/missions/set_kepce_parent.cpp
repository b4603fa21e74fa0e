/*
 * Carries wood bodies with the bucket, relying on inside_ to tell when a body has really left.
 */
#include "game/missions/set_kepce_parent.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/missions/scene_tags.h"

namespace game {

void SetKepceParent::onTriggerEnter(engine::Collider& other) { inside_.enter(other, tags::wood); }

void SetKepceParent::onTriggerStay(engine::Collider& other) {
  // A departure can also be reported during a stay. Returning right after the release keeps the
  // code below from attaching the body again.
  const bool departed = inside_.stay(other, tags::wood) == engine::TaggedOverlaps::Change::departed;
  if (departed) {
    other.bodyObject().setParent(nullptr, true);
    return;
  }
  engine::Object& body = other.bodyObject();
  // The parent test leaves bodies that already ride along alone.
  if (other.isActive() && other.object().hasTag(tags::wood) && body.parent() != &object())
    body.setParent(&object(), true);
}

void SetKepceParent::onTriggerLeave(engine::Collider& other) {
  if (inside_.leave(other) == engine::TaggedOverlaps::Change::departed)
    other.bodyObject().setParent(nullptr, true);
}

}  // namespace game

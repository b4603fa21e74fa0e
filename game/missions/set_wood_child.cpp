/*
 * Attaches wood bodies to the carrying object on entering and staying, and releases them on
 * leaving.
 */
#include "game/missions/set_wood_child.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/missions/scene_tags.h"

namespace game {

void SetWoodChild::pickUp(engine::Collider& other) {
  if (other.object().hasTag(tags::wood)) other.bodyObject().setParent(&object(), true);
}

// No overlaps are counted: one tagged collider leaving releases its body.
void SetWoodChild::onTriggerLeave(engine::Collider& other) {
  if (other.object().hasTag(tags::wood)) other.bodyObject().setParent(nullptr, true);
}

}  // namespace game

#include "game/missions/set_wood_child.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/missions/scene_tags.h"

namespace game {

namespace {

engine::Object& pieceOf(engine::Collider& collider) {
  engine::RigidBody* body = collider.body();
  return body ? body->object() : collider.object();
}

}  // namespace

void SetWoodChild::pickUp(engine::Collider& other) {
  if (other.object().hasTag(tags::wood)) pieceOf(other).setParent(&object(), true);
}

void SetWoodChild::onTriggerLeave(engine::Collider& other) {
  if (other.object().hasTag(tags::wood)) pieceOf(other).setParent(nullptr, true);
}

}  // namespace game

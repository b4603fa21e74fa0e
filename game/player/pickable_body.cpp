/*
 * Two pickups that make their body kinematic, so forces no longer move it, and return the object.
 */
#include "game/player/pickable_body.h"

#include "engine/core/object.h"

namespace game {

// Without a body rb stays null, and PickUp skips the physics part.
void PickableItem::onCreated() { rb = object().find<engine::RigidBody>(); }

engine::Object* PickableItem::PickUp() {
  if (rb) rb->setKinematic(true);
  object().setPose(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
  return &object();
}

void PickalbeObject::onCreated() { rb = object().find<engine::RigidBody>(); }

engine::Object* PickalbeObject::PickUp() {
  if (rb) rb->setKinematic(true);
  return &object();
}

}  // namespace game

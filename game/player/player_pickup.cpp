/*
 * Casts a ray from the player's camera each frame, marks what it hits with a glow and a prompt,
 * and lets the player take or drop an Item. `hit` carries the target from the ray to PickUp. While
 * something is held no ray is cast, so `hit` still refers to the picked object when Drop needs its
 * body. Scene observer callbacks clear `hit` and `inHandItem` when what they point to is removed.
 */
#include "game/player/player_pickup.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/player/highlight.h"
#include "game/player/item.h"

namespace game {

namespace {

void setActive(engine::Object* object, bool active) {
  if (object) object->setActive(active);
}

Highlight* highlightOf(const engine::RaycastHit& hit) {
  return hit.collider ? hit.collider->object().find<Highlight>() : nullptr;
}

}  // namespace

// Paired with removeObserver in onDestroyed, so that the scene does not go on notifying a
// destroyed component.
void PlayerPickup::onCreated() { scene().addObserver(*this); }

void PlayerPickup::onDestroyed() { scene().removeObserver(*this); }

void PlayerPickup::componentRemoved(engine::Component& component) {
  // `hit` must not outlive its collider, because the next frame's unmarkTarget reads through it.
  if (&component != hit.collider) return;
  hit = {};
  setActive(pickUpUI, false);  // the target is gone
}

void PlayerPickup::objectRemoved(engine::Object& object) {
  if (&object != inHandItem) return;
  inHandItem = nullptr;
  setActive(dropUI, false);  // nothing left to drop
}

// The target's glow goes off and on again within a frame while it stays
// under the ray, and stays off from the first frame it leaves it.
void PlayerPickup::onFrame() {
  // Has to run before castViewRay, which resets `hit` and with it the record of which object is
  // glowing.
  unmarkTarget();
  if (inHandItem) return;
  if (!castViewRay()) return;
  markTarget();
}

void PlayerPickup::unmarkTarget() {
  if (!hit.collider) return;
  if (Highlight* glow = highlightOf(hit)) glow->ToggleHighlight(false);
  setActive(pickUpUI, false);
}

bool PlayerPickup::castViewRay() {
  hit = {};
  engine::PhysicsWorld* world = scene().physics();
  if (!world || !playerCameraTransform) return false;
  return world->raycast(playerCameraTransform->position(), playerCameraTransform->forward(), hitRange,
                        static_cast<std::uint32_t>(pickableLayerMask), hit);
}

void PlayerPickup::markTarget() {
  if (Highlight* glow = highlightOf(hit)) glow->ToggleHighlight(true);
  setActive(pickUpUI, true);
}

// Looks only on the collider's own object, not on its parents.
engine::RigidBody* PlayerPickup::hitBody() const {
  return hit.collider ? hit.collider->object().find<engine::RigidBody>() : nullptr;
}

void PlayerPickup::PickUp() {
  if (!hit.collider || inHandItem) return;
  engine::Object& target = hit.collider->object();
  log(target.name());
  engine::RigidBody* body = hitBody();
  // An object without an Item has its name logged but is not taken.
  if (!target.find<Item>()) return;
  log("It's a useless item!");
  inHandItem = &target;
  target.setParent(pickUpParent, /*keepWorldPose=*/true);
  if (body) body->setKinematic(true);
  setActive(pickUpUI, false);
  setActive(dropUI, true);
}

void PlayerPickup::Drop() {
  if (!inHandItem) return;
  inHandItem->setParent(nullptr, /*keepWorldPose=*/true);
  inHandItem = nullptr;
  // Undoes the kinematic switch made in PickUp, so physics moves the body again.
  if (engine::RigidBody* body = hitBody()) body->setKinematic(false);
  setActive(dropUI, false);
}

void PlayerPickup::AddHealth(std::int32_t healthBoost) {
  log("Health boosted by " + std::to_string(healthBoost));
}

// The text is passed as an argument to "{}", so braces in an object's name are not read as format
// fields.
void PlayerPickup::log(std::string_view line) const {
  if (engine::Log* out = scene().context().log) out->info("{}", line);
}

}  // namespace game

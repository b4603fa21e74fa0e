#include "game/machinery/tandem_wheel.h"

#include "engine/core/object.h"

namespace game {

void TandemWheel::onCreated() {
  if (!follows) return;
  offset_ = object().localPosition() - followedPosition();
  placed_ = true;
}

// The followed wheel was moved by the physics step before this frame's
// callbacks; a parked wheel keeps its pose, so nothing is written then.
void TandemWheel::onFrame() {
  if (!follows || !placed_) return;
  engine::Object& self = object();
  const engine::Vec3 position = followedPosition() + offset_;
  const engine::Quat rotation = glm::normalize(followedRotation());  // as the object stores it
  if (position != self.localPosition()) self.setLocalPosition(position);
  if (rotation != self.localRotation()) self.setLocalRotation(rotation);
}

engine::Vec3 TandemWheel::followedPosition() const {
  const engine::Object& wheel = follows->object();
  const engine::Object* parent = object().parent();
  if (wheel.parent() == parent) return wheel.localPosition();
  const engine::Vec3 world = wheel.position();
  return parent ? engine::Vec3(glm::inverse(parent->localToWorld()) * glm::vec4(world, 1)) : world;
}

engine::Quat TandemWheel::followedRotation() const {
  const engine::Object& wheel = follows->object();
  const engine::Object* parent = object().parent();
  if (wheel.parent() == parent) return wheel.localRotation();
  return parent ? glm::inverse(parent->rotation()) * wheel.rotation() : wheel.rotation();
}

}  // namespace game

#include "game/player/item.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"

namespace game {

namespace {

// The rotation that turns +Z towards `direction`, keeping +Y up where it can.
engine::Quat facing(engine::Vec3 direction) {
  if (glm::length(direction) < 1e-6f) return engine::Quat(1, 0, 0, 0);
  direction = glm::normalize(direction);
  const engine::Vec3 up = std::abs(direction.y) > 0.999f ? engine::Vec3(0, 0, 1) : engine::Vec3(0, 1, 0);
  return glm::quatLookAtLH(direction, up);
}

}  // namespace

void Item::setLine() {
  if (!line) return;
  line->setRotation(facing(engine::Vec3(0, 0, -1) - line->position()));
  line->setActive(!line->activeSelf());
}

}  // namespace game

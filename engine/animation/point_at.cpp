#include "engine/animation/point_at.h"

#include "engine/core/object.h"

namespace engine {

namespace {

constexpr float tooClose = 1e-6f;

Vec3 inParentSpace(const Object& object, Vec3 world) {
  const Object* parent = object.parent();
  return parent ? Vec3(glm::inverse(parent->localToWorld()) * glm::vec4(world, 1)) : world;
}

// The shortest turn taking unit vector `from` onto unit vector `to`; half a
// turn about an axis across `from` when they are opposite.
Quat shortestTurn(Vec3 from, Vec3 to) {
  const float cosine = glm::dot(from, to);
  if (cosine < -1 + tooClose) {
    Vec3 across = glm::cross(Vec3(1, 0, 0), from);
    if (glm::length(across) < tooClose) across = glm::cross(Vec3(0, 1, 0), from);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(across));
  }
  return glm::normalize(Quat(1 + cosine, glm::cross(from, to)));
}

}  // namespace

void PointAt::onLateFrame() {
  if (!target || glm::length(axis) < tooClose) return;
  Object& self = object();
  const Vec3 toTarget = inParentSpace(self, target->position()) - self.localPosition();
  if (glm::length(toTarget) < tooClose) return;
  const Quat aim = shortestTurn(glm::normalize(axis), glm::normalize(toTarget));
  if (aim != self.localRotation()) self.setLocalRotation(aim);
}

}  // namespace engine

/*
 * Steps each part's angle by speed and frame time and poses its hinge object from the result. A
 * direction stays in force until setDirection replaces it, and the late frame acts on it while the
 * engine is on. Poses are rebuilt from the rest rotation and the whole angle, not added to the
 * last pose, so rounding does not pile up.
 */
#include "kits/backhoe/backhoe_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace kits {
namespace {

void takeRest(BackhoeController::Part& part) {
  part.rest = part.pivot->localRotation();
  part.restOf = part.pivot;
}

}  // namespace

void BackhoeController::Part::describe(engine::RecordFields<Part>& fields) {
  fields.field("pivot", &Part::pivot)
      .field("axis", &Part::axis)
      .field("minAngle", &Part::minAngle)
      .field("maxAngle", &Part::maxAngle)
      .field("speed", &Part::speed);
  // Shown to scripts, never read from a scene.
  engine::FieldInfo angle = engine::makeMemberField<Part, Part>("angle", &Part::angle, "");
  angle.readOnly = true;
  angle.assign = nullptr;
  fields.fields.push_back(std::move(angle));
}

void BackhoeController::setDirection(std::int32_t part, std::int32_t direction) {
  if (part < 0 || static_cast<std::size_t>(part) >= parts.size()) return;
  // The comparisons yield the sign: 5 gives 1 - 0 = 1 and -3 gives 0 - 1 = -1.
  parts[static_cast<std::size_t>(part)].direction = (direction > 0) - (direction < 0);
}

std::int32_t BackhoeController::direction(std::int32_t part) const {
  if (part < 0 || static_cast<std::size_t>(part) >= parts.size()) return 0;
  return parts[static_cast<std::size_t>(part)].direction;
}

float BackhoeController::angle(std::int32_t part) const {
  if (part < 0 || static_cast<std::size_t>(part) >= parts.size()) return 0;
  return parts[static_cast<std::size_t>(part)].angle;
}

void BackhoeController::onFirstFrame() {
  for (Part& part : parts)
    if (part.pivot) takeRest(part);
}

void BackhoeController::onLateFrame() {
  if (!engineOn) return;
  const float dt = time().frameTime;
  for (Part& part : parts)
    if (part.direction != 0) turn(part, static_cast<float>(part.direction) * part.speed * dt);
}

void BackhoeController::turn(Part& part, float step) {
  // Limits given the wrong way round still bound the part.
  const float low = std::min(part.minAngle, part.maxAngle);
  const float high = std::max(part.minAngle, part.maxAngle);
  const float next = std::clamp(part.angle + step, low, high);
  // A NaN must not reach the stored angle, where every later step would keep it. An unchanged
  // angle means the part rests against a limit.
  if (std::isnan(next) || next == part.angle) return;
  part.angle = next;

  if (!part.pivot) return;
  // A pivot handed over after the first frame rests where it was then.
  if (part.restOf != part.pivot) takeRest(part);
  const float axisLength = glm::length(part.axis);
  // An axis of no length cannot be normalised; the angle has moved on, but the pivot keeps its
  // pose. The negated test also catches NaN.
  if (!(axisLength > 1e-6f)) return;
  // With rest on the left the axis counts in the pivot's rest frame; swapped, it would count in
  // the parent's.
  part.pivot->setLocalRotation(part.rest * glm::angleAxis(glm::radians(part.angle), part.axis / axisLength));
}

}  // namespace kits

/*
 * Turns the spawn and reset flags, polled once a frame, into a chain of jointed rigid bodies under
 * parentObject. The segment count comes from length and spacing; each copy is then named by the
 * number of live children and joined to the one whose name is one lower. Names and joints
 * therefore hold only while parentObject has no children but segments.
 */
#include "game/machinery/rope_spawn.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/object_template.h"
#include "engine/core/scene.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/rigid_body.h"

namespace game {

namespace {

// Segments removed this frame are still children until the frame ends; the
// rope's count and names leave them out, so a reset and a spawn in one frame
// make a new rope from "1".
std::size_t ropeSegmentsIn(const engine::Object& parent) {
  std::size_t count = 0;
  for (const engine::Object* child : parent.children()) count += !child->destroyPending();
  return count;
}

engine::Object* ropeSegmentNamed(const engine::Object& parent, const std::string& name) {
  for (engine::Object* child : parent.children())
    if (!child->destroyPending() && child->name() == name) return child;
  return nullptr;
}

void freezeRopeSegment(engine::Object* segment) {
  if (auto* body = segment ? segment->find<engine::RigidBody>() : nullptr) body->freezeCompletely();
}

}  // namespace

// With length 1 and spacing 0.21 the quotient is about 4.76, giving 4 segments.
std::int32_t RopeSpawn::segmentCount(std::int32_t length, float partDistance) {
  const float quotient = static_cast<float>(length) / partDistance;
  // Written as a negation so that NaN, as from 0 / 0, also yields 0.
  if (!(quotient >= 1)) return 0;
  // Tested before the cast, which is undefined for a float outside the integer's range. A positive
  // length over zero spacing is infinite and ends here; the result, one above the limit, makes
  // Spawn warn.
  if (quotient > static_cast<float>(maxSegments)) return maxSegments + 1;
  return static_cast<std::int32_t>(quotient);
}

void RopeSpawn::onFrame() {
  // Removal runs first, so both flags set in one frame replace the rope instead of removing the
  // new one.
  if (reset) {
    removeRope();
    reset = false;
  }
  if (spawn) {
    Spawn();
    spawn = false;
  }
}

// Only this spawner's own segments go: everything under parentObject.
void RopeSpawn::removeRope() {
  if (!parentObject) return;
  for (engine::Object* segment : parentObject->children()) segment->destroy();
}

void RopeSpawn::Spawn() {
  const std::int32_t count = segmentCount(length, partDistance);
  if (count <= 0) return;
  if (count > maxSegments) return warn("more segments than a rope may have");
  if (!partPrefab || !parentObject) return warn("no segment template or no parent object");
  const engine::Vec3 base = object().position();
  const engine::Quat hanging = engine::quatFromEuler({180, 0, 0});
  for (std::int32_t i = 0; i < count; ++i) {
    const engine::Vec3 at(base.x, base.y + partDistance * static_cast<float>(i + 1), base.z);
    engine::Object& segment = scene().copyTemplate(*partPrefab, parentObject, at, hanging);
    // The copy is already a child here and counts itself: the first under an empty parent becomes
    // "1".
    const std::size_t number = ropeSegmentsIn(*parentObject);
    segment.setName(std::to_string(number));
    auto* joint = segment.find<engine::BallJoint>();
    if (i == 0) {
      // The first segment hangs on nothing.
      if (joint) {
        joint->setEnabled(false);
        joint->destroy();
      }
      if (snapFirst) freezeRopeSegment(&segment);
      continue;
    }
    engine::Object* before = ropeSegmentNamed(*parentObject, std::to_string(number - 1));
    if (joint && before) joint->connectedBody = before->find<engine::RigidBody>();
  }
  if (snaplast)
    freezeRopeSegment(ropeSegmentNamed(*parentObject, std::to_string(ropeSegmentsIn(*parentObject))));
}

void RopeSpawn::warn(const char* what) const {
  if (auto* log = scene().context().log)
    log->warning("{}: no rope made: {} (length {}, partDistance {})", object().path(), what, length,
                 partDistance);
}

}  // namespace game

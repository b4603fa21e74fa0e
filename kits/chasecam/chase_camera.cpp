#include "kits/chasecam/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace kits {
namespace {

// Into -180..180, so the drift back takes the short way round.
float wrapDegrees(float degrees) {
  const float wrapped = std::remainder(degrees, 360.0f);
  return std::isnan(wrapped) ? 0.0f : wrapped;
}

}  // namespace

float ChaseCamera::basePitch() const { return glm::degrees(std::atan2(height, std::max(distance, 0.0f))); }

float ChaseCamera::heading() const {
  if (!target) return lastHeading_;
  const engine::Vec3 forward = target->forward();
  // Pointing (nearly) straight up or down, the target has no heading of its own.
  if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return lastHeading_;
  return glm::degrees(std::atan2(forward.x, forward.z));
}

void ChaseCamera::drag(engine::Vec2 pixels) {
  sinceDrag_ = 0;
  orbitYaw_ = wrapDegrees(orbitYaw_ + pixels.x * orbitSpeed);
  // Kept so that the total pitch stays in range: dragging past a limit
  // does not wind up an offset that must be dragged back first.
  const float base = basePitch();
  const float pitch = std::clamp(base + orbitPitch_ + pixels.y * orbitSpeed, minPitch, maxPitch);
  orbitPitch_ = std::isnan(pitch) ? orbitPitch_ : pitch - base;
}

void ChaseCamera::resetOrbit() {
  orbitYaw_ = 0;
  orbitPitch_ = 0;
}

ChaseCamera::Pose ChaseCamera::desiredPose() const {
  if (!target) return {object().position(), object().rotation()};
  const float yaw = glm::radians(heading() + orbitYaw_);
  const float pitch = glm::radians(std::clamp(basePitch() + orbitPitch_, minPitch, maxPitch));
  const float d = std::max(distance, 0.0f);
  const float radius = std::sqrt(d * d + height * height);
  const float across = radius * std::cos(pitch);  // horizontal distance to the target

  const engine::Vec3 pivot = target->position();
  const engine::Vec3 ahead{std::sin(yaw), 0, std::cos(yaw)};
  Pose pose;
  pose.position = pivot - ahead * across + engine::Vec3(0, radius * std::sin(pitch), 0);

  // The look-at point lies straight ahead along the yaw (the camera is behind
  // it on that line), so only the look-down angle needs working out; this
  // stays defined when the camera sits right below the point.
  const float rise = pivot.y + lookHeight - pose.position.y;
  const float lookDown = glm::degrees(std::atan2(-rise, across));
  pose.rotation = engine::quatFromEuler({lookDown, glm::degrees(yaw), 0});
  return pose;
}

void ChaseCamera::driftBack(float dt) {
  sinceDrag_ += dt;
  if (!(resetDelay > 0) || sinceDrag_ < resetDelay || orbitYaw_ == 0) return;
  const float step = std::max(resetSpeed, 0.0f) * dt;
  orbitYaw_ = std::abs(orbitYaw_) <= step ? 0.0f : orbitYaw_ - std::copysign(step, orbitYaw_);
}

void ChaseCamera::onLateFrame() {
  const float dt = time().frameTime;
  driftBack(dt);
  if (!target) return;
  lastHeading_ = heading();

  const Pose goal = desiredPose();
  // The first placement for a target snaps, so the camera never flies in
  // from wherever it was.
  if (!(followSharpness > 0) || placedFor_ != target) {
    object().setPose(goal.position, goal.rotation);
  } else {
    const float blend = 1.0f - std::exp(-followSharpness * dt);
    object().setPose(glm::mix(object().position(), goal.position, blend),
                     glm::slerp(object().rotation(), goal.rotation, blend));
  }
  placedFor_ = target;
}

}  // namespace kits

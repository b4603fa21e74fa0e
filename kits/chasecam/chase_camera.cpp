#include "kits/chasecam/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "kits/chasecam/chase_framing.h"

namespace kits {
namespace {

// Into -180..180, so the drift back takes the short way round.
float wrapDegrees(float degrees) {
  const float wrapped = std::remainder(degrees, 360.0f);
  return std::isnan(wrapped) ? 0.0f : wrapped;
}

engine::Vec3 groundDirection(float yawDegrees) {
  const float yaw = glm::radians(yawDegrees);
  return {std::sin(yaw), 0, std::cos(yaw)};
}

// A never-rolled rotation looking from `from` at `at`; `yawDegrees` is kept
// when the point lies straight above or below.
engine::Quat lookingAt(engine::Vec3 from, engine::Vec3 at, float yawDegrees) {
  const engine::Vec3 to = at - from;
  const float across = glm::length(engine::Vec2(to.x, to.z));
  const float yaw = across > 1e-5f ? glm::degrees(std::atan2(to.x, to.z)) : yawDegrees;
  const float lookDown = glm::degrees(std::atan2(-to.y, across));
  return engine::quatFromEuler({lookDown, yaw, 0});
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

engine::Vec3 ChaseCamera::lookAtPoint() const {
  if (!target) return object().position();
  return target->position() + engine::Vec3(0, lookHeight, 0) + groundDirection(heading()) * lookAhead;
}

ChaseCamera::Pose ChaseCamera::desiredPose() const {
  if (!target) return {object().position(), object().rotation()};
  const float yaw = heading() + orbitYaw_;
  const float pitch = glm::radians(std::clamp(basePitch() + orbitPitch_, minPitch, maxPitch));
  const float d = std::max(distance, 0.0f);
  const float radius = std::sqrt(d * d + height * height);
  const float across = radius * std::cos(pitch);  // horizontal distance to the target

  Pose pose;
  pose.position =
      target->position() - groundDirection(yaw) * across + engine::Vec3(0, radius * std::sin(pitch), 0);
  pose.rotation = lookingAt(pose.position, lookAtPoint(), yaw);
  return pose;
}

void ChaseCamera::driftBack(float dt) {
  sinceDrag_ += dt;
  if (!(resetDelay > 0) || sinceDrag_ < resetDelay || orbitYaw_ == 0) return;
  const float step = std::max(resetSpeed, 0.0f) * dt;
  orbitYaw_ = std::abs(orbitYaw_) <= step ? 0.0f : orbitYaw_ - std::copysign(step, orbitYaw_);
}

// A target with a framing of its own brings its view; what goes with it
// (its children, its trailer) never pulls the camera in.
void ChaseCamera::takeFramingOf(const engine::Object& newTarget) {
  ignored_.assign(1, &newTarget);
  const auto* framing = newTarget.find<ChaseFraming>();
  if (!framing) return;
  distance = framing->distance;
  height = framing->height;
  lookHeight = framing->lookHeight;
  lookAhead = framing->lookAhead;
  for (const engine::Object* other : framing->alsoIgnore)
    if (other) ignored_.push_back(other);
}

ChaseCamera::Pose ChaseCamera::easedFreePose(float dt, bool snap) {
  const Pose goal = desiredPose();
  if (snap || !(followSharpness > 0)) return goal;
  const float blend = 1.0f - std::exp(-followSharpness * dt);
  return {glm::mix(free_.position, goal.position, blend), glm::slerp(free_.rotation, goal.rotation, blend)};
}

// How far along the line from the look-at point the camera may stand: up to
// where the swept sphere first touches a collider that is not the target's.
float ChaseCamera::unobstructedLength(engine::Vec3 from, engine::Vec3 direction, float length) const {
  if (!(collisionRadius > 0) || !(length > 0)) return length;
  const engine::PhysicsWorld* world = engine::PhysicsWorld::of(scene());
  if (!world) return length;
  engine::RaycastHit hit;
  if (!world->sphereCast(from, direction, length, collisionRadius,
                         static_cast<std::uint32_t>(collisionLayers), ignored_, hit))
    return length;
  return std::clamp(hit.distance, 0.0f, length);
}

// In at once, so no frame shows the inside of a wall; back out eased, so a
// post passing by does not make the view jump. Kept as a share of the full
// length, so an unobstructed camera follows orbit and framing exactly.
void ChaseCamera::followReach(float allowed, float dt, bool snap) {
  if (snap || allowed <= reach_ || !(releaseSharpness > 0)) {
    reach_ = allowed;
    return;
  }
  reach_ += (allowed - reach_) * (1.0f - std::exp(-releaseSharpness * dt));
}

// A boom shorter than riseBelow climbs by the difference, checked from the
// look-at point up (the pulled-in camera itself touches the wall, where a
// sweep would stop at once) to the height it would reach.
float ChaseCamera::climbFor(engine::Vec3 pivot, float lineHeight) const {
  const float wanted = riseBelow - boom_;
  if (!(wanted > 0)) return 0;
  const float below = std::max(lineHeight, 0.0f);  // the line's own height above the look-at point
  return std::max(unobstructedLength(pivot, {0, 1, 0}, below + wanted) - below, 0.0f);
}

// Climbing, the camera turns from its chase rotation to look at the look-at
// point from where it is, fully so once it has climbed half a metre: no
// frame jumps as the climb starts.
engine::Quat ChaseCamera::lookingDownFrom(engine::Vec3 position, engine::Vec3 pivot) const {
  constexpr float kFullTurnAt = 0.5f;
  const float share = std::clamp(rise_ / kFullTurnAt, 0.0f, 1.0f);
  return glm::slerp(free_.rotation, lookingAt(position, pivot, lastHeading_ + orbitYaw_), share);
}

void ChaseCamera::onLateFrame() {
  const float dt = time().frameTime;
  driftBack(dt);
  if (!target) return;
  // The first placement for a target snaps, so the camera never flies in
  // from wherever it was.
  const bool snap = placedFor_ != target;
  if (snap) takeFramingOf(*target);
  lastHeading_ = heading();

  free_ = easedFreePose(dt, snap);
  const engine::Vec3 pivot = lookAtPoint();
  const engine::Vec3 offset = free_.position - pivot;
  const float length = glm::length(offset);
  const float allowed = length > 1e-5f ? unobstructedLength(pivot, offset / length, length) / length : 1.0f;
  followReach(allowed, dt, snap);
  boom_ = length * reach_;
  const engine::Vec3 pulled = pivot + offset * reach_;
  rise_ = climbFor(pivot, pulled.y - pivot.y);
  const engine::Vec3 placed = pulled + engine::Vec3(0, rise_, 0);
  object().setPose(placed, rise_ > 0 ? lookingDownFrom(placed, pivot) : free_.rotation);
  placedFor_ = target;
}

}  // namespace kits

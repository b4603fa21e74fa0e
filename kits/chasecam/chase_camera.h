#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace kits {

class ChaseFraming;

// Keeps its object (a camera) behind a target. The camera orbits the target's
// position at yaw = the target's heading + the orbit yaw and at an elevation
// of atan(height / distance) + the orbit pitch, clamped to minPitch..maxPitch,
// at the distance that puts it `distance` behind and `height` above the
// target when not orbited. It looks at the target's position raised by
// `lookHeight` and moved `lookAhead` along the target's heading. Dragging
// orbits it; the orbit yaw drifts back to 0 once no drag has come for
// `resetDelay` seconds. When it starts to follow a target that carries a
// ChaseFraming it takes that framing. It never passes into geometry: each
// frame a sphere of `collisionRadius` is swept from the look-at point towards
// the camera, and the camera is pulled in to where the sphere first touches a
// collider that is not the target's own. Pulled in closer than `riseBelow`
// to the look-at point (a target backed against a wall), it also climbs by
// the difference, as far as nothing above the look-at point stops it, and
// looks down at that point, so the target stays in view. The pose is set in
// the late frame, after everything that moves the target.
class ChaseCamera : public engine::Component {
 public:
  static constexpr float minPitch = -10;  // degrees
  static constexpr float maxPitch = 70;

  struct Pose {
    engine::Vec3 position{0};
    engine::Quat rotation{1, 0, 0, 0};
  };

  engine::Object* target = nullptr;
  float distance = 8;                 // m behind the target
  float height = 3;                   // m above it
  float lookHeight = 1;               // m above the target's position the camera looks at
  float lookAhead = 0;                // m ahead of the target, along its heading, the camera looks at
  float orbitSpeed = 0.2f;            // degrees per pixel of drag
  float followSharpness = 0;          // 0: snap to the pose; else how fast it eases there, per second
  float resetDelay = 2;               // s without a drag before the orbit yaw drifts back; 0: never
  float resetSpeed = 90;              // degrees per second of that drift
  float collisionRadius = 0.3f;       // m kept between the camera and geometry; 0: no collision
  std::int32_t collisionLayers = -1;  // the layers that pull the camera in (a mask; all by default)
  float releaseSharpness = 3;         // per second: how fast it eases back out once free; 0 snaps
  float riseBelow = 0;                // m: a shorter pull-in lifts the camera by the difference; 0: never

  // Orbits by a drag: x turns the yaw (positive: the camera swings so that it
  // looks further to the right), y the pitch (positive: the camera rises).
  void drag(engine::Vec2 pixels);
  // The orbit offsets, degrees; the yaw in -180..180, the pitch such that the
  // total elevation stays within minPitch..maxPitch.
  float orbitYaw() const { return orbitYaw_; }
  float orbitPitch() const { return orbitPitch_; }
  // The orbit back to the plain chase view.
  void resetOrbit();

  // The pose the camera heads for this frame before geometry pulls it in;
  // the current pose when it has no target.
  Pose desiredPose() const;
  // The point the camera looks at; its own position when it has no target.
  engine::Vec3 lookAtPoint() const;
  // How far the camera stands from the look-at point now along its line,
  // after any pull in (before any climb).
  float boomLength() const { return boom_; }
  // How far it has climbed above that line now.
  float riseHeight() const { return rise_; }

 protected:
  void onLateFrame() override;

 private:
  float basePitch() const;
  float heading() const;
  void driftBack(float dt);
  void takeFramingOf(const engine::Object& newTarget);
  Pose easedFreePose(float dt, bool snap);
  float unobstructedLength(engine::Vec3 from, engine::Vec3 direction, float length) const;
  void followReach(float allowed, float dt, bool snap);
  float climbFor(engine::Vec3 pivot, float lineHeight) const;
  engine::Quat lookingDownFrom(engine::Vec3 position, engine::Vec3 pivot) const;

  float orbitYaw_ = 0;
  float orbitPitch_ = 0;
  float sinceDrag_ = 0;
  float lastHeading_ = 0;                       // kept while the target points straight up or down
  const engine::Object* placedFor_ = nullptr;   // the target the camera was last placed for
  Pose free_;                                   // the eased pose before any pull in
  float reach_ = 1;                             // share of the full length from the look-at point, as placed
  float boom_ = 0;                              // m from the look-at point, as placed
  float rise_ = 0;                              // m climbed above the line, as placed
  std::vector<const engine::Object*> ignored_;  // the target and what goes with it
};

}  // namespace kits

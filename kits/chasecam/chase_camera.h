#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace kits {

// Keeps its object (a camera) behind a target. The camera orbits the target's
// position at yaw = the target's heading + the orbit yaw and at an elevation
// of atan(height / distance) + the orbit pitch, clamped to minPitch..maxPitch,
// at the distance that puts it `distance` behind and `height` above the
// target when not orbited. It looks at the target's position raised by
// `lookHeight`. Dragging orbits it; the orbit yaw drifts back to 0 once no
// drag has come for `resetDelay` seconds. The pose is set in the late frame,
// after everything that moves the target.
class ChaseCamera : public engine::Component {
 public:
  static constexpr float minPitch = -10;  // degrees
  static constexpr float maxPitch = 70;

  struct Pose {
    engine::Vec3 position{0};
    engine::Quat rotation{1, 0, 0, 0};
  };

  engine::Object* target = nullptr;
  float distance = 8;         // m behind the target
  float height = 3;           // m above it
  float lookHeight = 1;       // m above the target's position the camera looks at
  float orbitSpeed = 0.2f;    // degrees per pixel of drag
  float followSharpness = 0;  // 0: snap to the pose; else how fast it eases there, per second
  float resetDelay = 2;       // s without a drag before the orbit yaw drifts back; 0: never
  float resetSpeed = 90;      // degrees per second of that drift

  // Orbits by a drag: x turns the yaw (positive: the camera swings so that it
  // looks further to the right), y the pitch (positive: the camera rises).
  void drag(engine::Vec2 pixels);
  // The orbit offsets, degrees; the yaw in -180..180, the pitch such that the
  // total elevation stays within minPitch..maxPitch.
  float orbitYaw() const { return orbitYaw_; }
  float orbitPitch() const { return orbitPitch_; }
  // The orbit back to the plain chase view.
  void resetOrbit();

  // The pose the camera heads for this frame; the current pose when it has no target.
  Pose desiredPose() const;

 protected:
  void onLateFrame() override;

 private:
  float basePitch() const;
  float heading() const;
  void driftBack(float dt);

  float orbitYaw_ = 0;
  float orbitPitch_ = 0;
  float sinceDrag_ = 0;
  float lastHeading_ = 0;                      // kept while the target points straight up or down
  const engine::Object* placedFor_ = nullptr;  // the target the camera was last placed for
};

}  // namespace kits

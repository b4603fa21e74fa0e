#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;

// A suspended wheel of the RigidBody on a parent object, cast down along the
// body's -Y from this object's position. A vehicle controller sets torque
// and steering each fixed step; the world applies them in its step. The
// object is moved to the wheel's contact pose, so a child mesh turns with it.
class Wheel : public Component {
 public:
  float radius = 0.45f;
  float suspensionDistance = 0.3f;  // rest length of the spring
  float suspensionStiffness = 30;   // per unit of the body's mass
  float suspensionDamping = 4.4f;
  float friction = 1.5f;

  // Inputs, applied at the next physics step.
  float motorTorque = 0;  // N·m, positive drives forward
  float brakeTorque = 0;  // N·m
  float steerAngle = 0;   // degrees, positive turns right

  bool grounded() const { return grounded_; }
  float rpm() const { return rpm_; }

 protected:
  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

 private:
  friend class PhysicsWorld;
  void* handle_ = nullptr;
  bool grounded_ = false;
  float rpm_ = 0;
};

}  // namespace engine

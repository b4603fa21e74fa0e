#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;

// A simulated body made of the colliders on its object and its children.
// The object's transform and the body stay in step both ways: moving the
// object moves the body, and the simulation moves the object. The settings
// below are read at every step.
class RigidBody : public Component {
 public:
  // Bits of the freeze masks.
  enum Axis : std::int32_t { axisX = 1, axisY = 2, axisZ = 4, allAxes = axisX | axisY | axisZ };
  enum class ForceMode { force, impulse, acceleration, velocityChange };

  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0;
  float angularDrag = 0.05f;
  std::int32_t freezePosition = 0;  // axes that do not move
  std::int32_t freezeRotation = 0;  // axes that do not turn
  Vec3 centerOfMass{0};             // local offset of the centre of mass

  Vec3 velocity() const;
  void setVelocity(Vec3 velocity);
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 velocity);
  void addForce(Vec3 force, ForceMode mode = ForceMode::force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::force);
  // Both take effect at the next step.
  void setKinematic(bool kinematic);
  void setCenterOfMass(Vec3 local);
  // From the next step on it neither moves nor turns about any axis, as if
  // pinned where it stands; joints pull on it in vain.
  void freezeCompletely() { freezePosition = freezeRotation = allAxes; }
  // Velocity along the object's forward axis, m/s, signed.
  float forwardSpeed() const;
  bool sleeping() const;
  void wakeUp();

 protected:
  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

 private:
  friend class PhysicsWorld;
  void* handle_ = nullptr;
};

}  // namespace engine

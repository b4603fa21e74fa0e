#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;

// Joins this object's body to another body (or to the world when none) at an
// anchor, free to turn within a swing cone and a twist range.
class BallJoint : public Component {
 public:
  RigidBody* connectedBody = nullptr;
  Vec3 anchor{0};  // in this object's local space
  // In the connected body's local space. Without a connected body the joint
  // holds `anchor` where it stands when the joint is made.
  Vec3 connectedAnchor{0};
  float swingLimit = 180;  // degrees away from the joint axis (local +Y)
  float twistLimit = 180;  // degrees about it

 protected:
  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

 private:
  friend class PhysicsWorld;
  void* handle_ = nullptr;
};

}  // namespace engine

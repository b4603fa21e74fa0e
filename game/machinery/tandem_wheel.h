#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/wheel.h"

namespace game {

// A wheel drawn on an axle that the physics does not simulate, such as a
// truck's second rear axle: each frame it takes the spin, steering and
// suspension travel of the real wheel it follows, keeping the offset between
// the two that the scene authored. Both sit on the same vehicle.
class TandemWheel : public engine::Component {
 public:
  engine::Wheel* follows = nullptr;

 protected:
  void onCreated() override;
  void onFrame() override;

 private:
  // The followed wheel's pose in this object's parent's space.
  engine::Vec3 followedPosition() const;
  engine::Quat followedRotation() const;

  engine::Vec3 offset_{0};  // own authored position less the followed wheel's
  bool placed_ = false;
};

}  // namespace game

#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class StickInput;
}

namespace kits {

// The character on foot: a capsule body that walks along its move input
// (x: right, y: forward, each -1..1, relative to its heading when the walk
// began) and turns towards where it walks. Its object is tagged "Player".
// Without a body it moves its object directly.
class FootController : public engine::Component {
 public:
  float walkSpeed = 2.5f;  // m/s at full input
  float turnSpeed = 360;   // degrees per second
  engine::Vec2 moveInput{0};

  void setMoveInput(engine::Vec2 input);
  void SetMoveX(float x) { moveInput.x = x; }
  void SetMoveY(float y) { moveInput.y = y; }
  void StopMoving() { moveInput = engine::Vec2(0); }
  // Walking velocity this frame, m/s.
  engine::Vec3 velocity() const { return velocity_; }

 protected:
  void onFixedStep() override;
  void onDisabled() override;

 private:
  engine::Vec3 velocity_{0};
  bool walking_ = false;
  float inputHeading_ = 0;  // degrees about +Y
};

}  // namespace kits

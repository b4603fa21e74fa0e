#include "kits/vehicle/foot_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"

namespace kits {

namespace {

// Heading about +Y in degrees of a horizontal direction; 0 faces +Z, 90 faces +X.
float headingOf(engine::Vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

engine::Quat uprightFacing(float heading) {
  return glm::angleAxis(glm::radians(heading), engine::Vec3(0, 1, 0));
}

// The signed difference to turn from `from` to `to` the short way, -180..180.
float turnBetween(float from, float to) {
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return delta;
}

}  // namespace

void FootController::setMoveInput(engine::Vec2 input) { moveInput = input; }

// A walk ends when the character is put away (in a vehicle, say).
void FootController::onDisabled() {
  walking_ = false;
  velocity_ = engine::Vec3(0);
}

void FootController::onFixedStep() {
  const float dt = time().frameTime;
  engine::Vec2 input = moveInput;
  if (!std::isfinite(input.x) || !std::isfinite(input.y)) input = engine::Vec2(0);
  const float length = glm::length(input);
  if (length > 1) input /= length;

  engine::Object& self = object();
  const float facing = headingOf(self.forward());
  // The input frame is the heading the walk began with: turning towards the
  // walking direction must not turn the direction itself, or any sideways
  // input would walk in circles.
  if (length == 0) {
    walking_ = false;
  } else if (!walking_) {
    walking_ = true;
    inputHeading_ = facing;
  }

  velocity_ = engine::Vec3(0);
  if (walking_) {
    const engine::Quat frame = uprightFacing(inputHeading_);
    velocity_ = frame * engine::Vec3(input.x, 0, input.y) * walkSpeed;
  }

  if (auto* body = self.find<engine::RigidBody>()) {
    body->setVelocity({velocity_.x, body->velocity().y, velocity_.z});
  } else if (walking_) {
    self.setPosition(self.position() + velocity_ * dt);
  }

  if (!walking_) return;
  const float turn = turnBetween(facing, headingOf(velocity_));
  const float maxTurn = turnSpeed * dt;
  if (turn == 0) return;
  self.setRotation(uprightFacing(facing + std::clamp(turn, -maxTurn, maxTurn)));
}

}  // namespace kits

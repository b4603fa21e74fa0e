#include "kits/vehicle/vehicle_switcher.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "kits/vehicle/foot_controller.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits {

namespace {

// Height is ignored, so an entry point above or below the character counts as close.
float horizontalDistance(engine::Vec3 a, engine::Vec3 b) {
  return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

// Yaw-only rotation facing the horizontal part of `forward`; identity when
// it points straight up or down.
engine::Quat uprightFacing(engine::Vec3 forward) {
  if (forward.x == 0 && forward.z == 0) return engine::Quat(1, 0, 0, 0);
  return glm::angleAxis(std::atan2(forward.x, forward.z), engine::Vec3(0, 1, 0));
}

}  // namespace

engine::Object* VehicleSwitcher::entryPointOf(const VehicleController& vehicle) {
  engine::Object& root = vehicle.object();
  if (engine::Object* entry = root.child("EntryPoint")) return entry;
  return &root;
}

// Every vehicle starts parked; the one being driven is let off its brake.
void VehicleSwitcher::onFirstFrame() {
  for (VehicleController* vehicle : vehicles)
    if (vehicle) vehicle->parkingBrake = true;
  updateLocation();
}
void VehicleSwitcher::onFrame() { updateLocation(); }

void VehicleSwitcher::updateLocation() {
  if (location_ == inside) return;
  location_ = outOfRange;
  nearest_ = nullptr;
  if (!character) return;
  const engine::Vec3 at = character->object().position();
  // Starting at the limit makes it inclusive: a vehicle at exactly entryDistance is accepted while
  // none has been found.
  float best = entryDistance;
  for (VehicleController* vehicle : vehicles) {
    if (!vehicle || !vehicle->object().activeInScene()) continue;
    const float distance = horizontalDistance(at, entryPointOf(*vehicle)->position());
    // Strictly nearer only: on a tie the earlier vehicle in the list keeps it.
    if (distance > best || (nearest_ && distance == best)) continue;
    best = distance;
    nearest_ = vehicle;
  }
  if (nearest_) location_ = near;
}

bool VehicleSwitcher::enter() {
  updateLocation();
  if (location_ != near || !nearest_ || !character) return false;
  if (!(std::abs(nearest_->speed()) < maxEnterExitSpeed)) return false;
  character->StopMoving();
  character->object().setActive(false);
  location_ = inside;
  nearest_->parkingBrake = false;
  if (inputProvider) inputProvider->setControlled(nearest_);
  if (auto* log = scene().context().log) log->info("got into {}", nearest_->object().name());
  return true;
}

bool VehicleSwitcher::exit() {
  if (location_ != inside || !nearest_ || !character) return false;
  if (!(std::abs(nearest_->speed()) < maxEnterExitSpeed)) return false;
  engine::Object& person = character->object();
  person.setPose(entryPointOf(*nearest_)->position(), uprightFacing(nearest_->object().forward()));
  person.setActive(true);
  if (auto* log = scene().context().log) log->info("got out of {}", nearest_->object().name());
  // Whatever the body carried when it was put away is gone.
  if (auto* body = person.find<engine::RigidBody>()) body->setVelocity(engine::Vec3(0));
  location_ = outOfRange;
  nearest_->parkingBrake = true;
  nearest_ = nullptr;
  if (inputProvider) inputProvider->setControlled(nullptr);
  return true;
}

}  // namespace kits

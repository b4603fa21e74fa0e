/*
 * Follows the vehicle's engine each frame and drives the smoke from it.
 */
#include "game/effects/exhaust_smoke.h"

#include "engine/particles/particle_system.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_engine.h"

namespace game {

void ExhaustSmoke::onFrame() {
  const kits::VehicleEngine* engine = vehicle ? vehicle->engine() : nullptr;
  const bool running = engine && engine->running;
  if (smoke) {
    smoke->playing = running;
    // Only the frame where the engine goes from stopped to running emits the puff.
    if (running && !wasRunning_) smoke->emit(startPuff);
  }
  wasRunning_ = running;
}

}  // namespace game

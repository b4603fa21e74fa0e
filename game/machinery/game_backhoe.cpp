/*
 * Bounds-checks the touch controls' flag changes before they reach the inherited pairs, and reads
 * the vehicle's ignition for the arm controller.
 */
#include "game/machinery/game_backhoe.h"

#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_engine.h"

namespace game {

void GameBackhoeInput::setFlag(std::int32_t pair, bool first, bool pressed) {
  if (pair < 0 || pair >= pairCount) return;
  if (first)
    setPositive(pair, pressed);
  else
    setNegative(pair, pressed);
}

void GameBackhoeController::StartEngine2() {
  const kits::VehicleEngine* engine = vehicle ? vehicle->engine() : nullptr;
  // No vehicle, or one without an engine, counts as engine off.
  engineOn = engine && engine->ignition;
}

}  // namespace game

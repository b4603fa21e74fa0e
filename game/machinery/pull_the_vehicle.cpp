/*
 * Sets the torque once for each wheel, skipping null entries.
 */
#include "game/machinery/pull_the_vehicle.h"

namespace game {

void PullTheVehicle::onFirstFrame() {
  for (engine::Wheel* wheel : wheelColliders)
    if (wheel) wheel->motorTorque = driveTorque;
}

}  // namespace game

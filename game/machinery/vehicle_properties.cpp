/*
 * Hands the vehicle's distance and height to truckCam on the first frame.
 */
#include "game/machinery/vehicle_properties.h"

#include "kits/chasecam/chase_camera.h"

namespace game {

void VehicleProperties::onFirstFrame() {
  if (!truckCam) return;
  truckCam->distance = distance;
  truckCam->height = height;
}

}  // namespace game

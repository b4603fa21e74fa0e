#pragma once

#include <cstdint>

#include "kits/chasecam/chase_framing.h"

namespace kits {
class ChaseCamera;
}

namespace game {

// What kind of vehicle this is and how its chase camera frames it: the
// framing (registered as TPSDistance, TPSHeight, TPSLookHeight,
// TPSLookAhead, TPSAlsoIgnore) is taken by the camera whenever it starts to
// follow this vehicle.
class VehicleProperties : public kits::ChaseFraming {
 public:
  kits::ChaseCamera* truckCam = nullptr;
  std::int32_t vehicleNum = 3;  // 0 backhoe, 1 pick-up, 2 dump truck, other: a plain vehicle

 protected:
  void onFirstFrame() override;
};

}  // namespace game

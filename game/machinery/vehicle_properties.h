#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace kits {
class ChaseCamera;
}

namespace game {

// What kind of vehicle this is and how its chase camera frames it.
class VehicleProperties : public engine::Component {
 public:
  kits::ChaseCamera* truckCam = nullptr;
  float TPSDistance = 8;
  float TPSHeight = 3;
  std::int32_t vehicleNum = 3;  // 0 backhoe, 1 pick-up, 2 dump truck, other: a plain vehicle

 protected:
  void onFirstFrame() override;
};

}  // namespace game

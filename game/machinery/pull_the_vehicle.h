#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/physics/wheel.h"

namespace game {

// Gives each wheel of a vehicle that is to be pulled a small constant drive
// torque on the first frame, so it rolls along behind a tow instead of
// dragging; the torque stays until something else sets it.
class PullTheVehicle : public engine::Component {
 public:
  static constexpr float driveTorque = 1;  // N·m

  std::vector<engine::Wheel*> wheelColliders;

 protected:
  void onFirstFrame() override;
};

}  // namespace game

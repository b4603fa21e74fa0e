#pragma once

#include "engine/core/component.h"

namespace game {

// Turns its object 0.3° a frame about its own vertical axis: a step per
// frame, not per second, so the speed follows the frame rate.
class GRCamRotate : public engine::Component {
 public:
  static constexpr float degreesPerFrame = 0.3f;

 protected:
  void onFrame() override;
};

}  // namespace game

#pragma once

#include "engine/core/component.h"

namespace game {

// Lifts the frame-rate limit far above any display's refresh rate.
class SetFps : public engine::Component {
 public:
  static constexpr int targetFrameRate = 5120;

 protected:
  void onFirstFrame() override;
};

}  // namespace game

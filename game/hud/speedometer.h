#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace kits {
class TouchInputProvider;
}

namespace game {

// The driven machine's speed in whole km/h, either way of travel, in
// `reading`, and (when `gear` is set) the gear engaged: "R", "N" (also
// while a shift is under way, when no gear drives) or the forward gear's
// number. The texts change only when what they show does, and are
// formatted without allocating; with no machine driven they read 0 and N.
class Speedometer : public engine::Component {
 public:
  kits::TouchInputProvider* input = nullptr;
  engine::Text* reading = nullptr;
  engine::Text* gear = nullptr;

  // Whole km/h shown for a speed in m/s (its size, rounded to nearest).
  static std::int32_t kilometresPerHour(float metresPerSecond);

 protected:
  void onLateFrame() override;

 private:
  void showGear();

  std::int32_t shown_ = -1;
  std::int32_t shownGear_ = -2;
};

}  // namespace game

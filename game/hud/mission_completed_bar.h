#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class Image;
}

namespace game {

// A progress bar over the missions that shows only empty or full.
class MissionCompletedBar : public engine::Component {
 public:
  engine::Image* completedBar = nullptr;
  std::int32_t maxMissonCount = 0;
  std::int32_t missionCount = 0;

  // A count not above the maximum is first set to 1; the fill is then the
  // count divided by the maximum in whole numbers: full when the maximum is 1
  // or the count is above it, empty otherwise. A maximum of 0 is logged and
  // leaves the fill as it is.
  void fillCompletedBar();
};

}  // namespace game

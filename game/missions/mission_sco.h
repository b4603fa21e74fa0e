#pragma once

#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace game {

// The mission hint texts, a data asset shared by the scenes. The chain shows
// hint 1 when the trailer reaches the loading site and hint 2 when its load
// is complete.
struct MissionSCO : engine::Asset {
  std::vector<std::string> missionInsfoString;
};

}  // namespace game

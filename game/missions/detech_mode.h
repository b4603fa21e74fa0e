#pragma once

#include <cstdint>

namespace game {

// The kind of zone the active vehicle or the player is in: the zone detector
// sets it, and the HUD's service panel and attachment dialogue act on it.
enum DetechMode : std::int32_t {
  gotogarage = 0,
  fuel = 1,
  repairCenter = 2,
  hummer = 3,
  forklift = 4,
  death = 5
};

}  // namespace game

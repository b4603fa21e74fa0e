#pragma once

#include "engine/core/math.h"

namespace engine {

// One finger's change as the window system reports it, in screen pixels
// (origin top-left, y down).
struct Touch {
  enum class Phase { began, moved, ended, cancelled };

  int finger = 0;
  Phase phase = Phase::began;
  Vec2 screenPosition{0};
};

}  // namespace engine

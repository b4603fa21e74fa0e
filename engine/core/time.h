#pragma once

#include <cstdint>

namespace engine {

// The clocks every component reads. `frameTime` is scaled by `timeScale`;
// inside fixed-step callbacks it reads the fixed step.
struct Time {
  float frameTime = 0;
  float unscaledFrameTime = 0;
  float fixedStep = 0.02f;
  float timeScale = 1;
  double time = 0;          // scaled seconds since the application started
  double unscaledTime = 0;  // real seconds since the application started
  std::int64_t frameCount = 0;
  std::int64_t fixedStepCount = 0;
};

}  // namespace engine

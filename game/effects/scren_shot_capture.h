#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace game {

// Takes a numbered screenshot each time the P key goes down:
// "ScrenShot<n>.png" at `superSize` times the screen's resolution, where the
// engine keeps screenshots, n counting on across runs under "_shotIndex".
// The number advances whether or not a file could be written (a headless
// run writes none).
class ScrenShotCapture : public engine::Component {
 public:
  std::int32_t superSize = 1;
  // The number of the next screenshot, as last written.
  std::int32_t shotIndex() const { return _shotIndex; }

 protected:
  void onFrame() override;

 private:
  void takeShot();

  std::int32_t _shotIndex = 0;
};

}  // namespace game

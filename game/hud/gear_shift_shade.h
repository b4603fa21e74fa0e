#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class Image;
}

namespace kits {
class TouchInputProvider;
}

namespace game {

class ChangeActiveColor;

// Lets the gear buttons tell a gear chosen from a gear engaged: while the
// driven machine's gearbox is between gears, the highlights of `gears` are
// drawn at `shiftingOpacity` of their own opacity, and at their own again
// once the chosen gear has engaged. Which highlight shows stays
// ChangeActiveColor's.
class GearShiftShade : public engine::Component {
 public:
  kits::TouchInputProvider* input = nullptr;
  ChangeActiveColor* gears = nullptr;
  float shiftingOpacity = 0.4f;

 protected:
  void onFirstFrame() override;
  void onLateFrame() override;

 private:
  bool shifting() const;

  // Each highlight's image and its own opacity, read at the first frame.
  struct Shaded {
    engine::Image* image = nullptr;
    float opacity = 1;
  };
  std::vector<Shaded> highlights_;
  bool shaded_ = false;
};

}  // namespace game

#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/ui/pointer_target.h"

namespace kits {

// A part of the ad overlay that a tap works: the close control, the
// creative, a banner. It takes the touches its object's image is hit by, so
// they never reach the game below.
class AdTapTarget : public engine::Component, public engine::PointerTarget {
 public:
  explicit AdTapTarget(std::function<void()> onTap) : onTap_(std::move(onTap)) {}
  void onPointerClick(const engine::PointerEvent&) override {
    if (onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace kits

#pragma once

#include "engine/core/component.h"

namespace kits {
class FootController;
class VirtualJoystick;
}  // namespace kits

namespace game {

// The on-foot panel's stick walks the character: every frame the stick's
// position becomes the character's move input.
class WalkStickInput : public engine::Component {
 public:
  kits::VirtualJoystick* stick = nullptr;
  kits::FootController* character = nullptr;

 protected:
  void onFrame() override;
  void onDisabled() override;
};

}  // namespace game

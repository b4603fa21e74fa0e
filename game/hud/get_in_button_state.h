#pragma once

#include "engine/core/component.h"

namespace engine {
class Button;
}

namespace kits {
class VehicleSwitcher;
}

namespace game {

// Keeps the "Get in" control honest: interactable (drawn bright) only while
// the switcher has a machine within reach, inert and dimmed otherwise. Set
// after the frame's callbacks, so it shows the reach the switcher found
// this frame.
class GetInButtonState : public engine::Component {
 public:
  kits::VehicleSwitcher* switcher = nullptr;
  engine::Button* button = nullptr;

 protected:
  void onLateFrame() override;
};

}  // namespace game

/*
 * Makes the button interactable exactly while the switcher's location is `near`, checked once a
 * frame.
 */
#include "game/hud/get_in_button_state.h"

#include "engine/ui/button.h"
#include "kits/vehicle/vehicle_switcher.h"

namespace game {

void GetInButtonState::onLateFrame() {
  if (!switcher || !button) return;
  button->setInteractable(switcher->location() == kits::VehicleSwitcher::near);
}

}  // namespace game

#include "game/player/walk_stick_input.h"

#include "kits/joystick/virtual_joystick.h"
#include "kits/vehicle/foot_controller.h"

namespace game {

void WalkStickInput::onFrame() {
  if (stick && character) character->setMoveInput({stick->horizontal(), stick->vertical()});
}

// A hidden panel must not leave the character walking.
void WalkStickInput::onDisabled() {
  if (character) character->setMoveInput({0, 0});
}

}  // namespace game

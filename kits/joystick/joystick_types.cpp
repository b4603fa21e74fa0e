/*
 * Registers the on-screen stick with its tuning, key lists and knob as fields and its outputs as
 * read-only values.
 */
#include "kits/joystick/joystick_types.h"

#include "engine/core/reflection.h"
#include "kits/joystick/virtual_joystick.h"

namespace kits {

void registerJoystickTypes(engine::Registry& registry) {
  // Both axes are worked out on each read, from the hold or else the keys and then the dead zone,
  // so getters stand here instead of member pointers.
  registry.add<VirtualJoystick>("VirtualJoystick")
      .field("handleRange", &VirtualJoystick::handleRange)
      .field("deadZone", &VirtualJoystick::deadZone)
      .field("squareGate", &VirtualJoystick::squareGate)
      .field("leftKeys", &VirtualJoystick::leftKeys)
      .field("rightKeys", &VirtualJoystick::rightKeys)
      .field("upKeys", &VirtualJoystick::upKeys)
      .field("downKeys", &VirtualJoystick::downKeys)
      .field("knob", &VirtualJoystick::knob)
      .readOnly("horizontal", [](const VirtualJoystick& stick) { return stick.horizontal(); })
      .readOnly("vertical", [](const VirtualJoystick& stick) { return stick.vertical(); })
      .readOnly("held", [](const VirtualJoystick& stick) { return stick.held(); });
}

}  // namespace kits

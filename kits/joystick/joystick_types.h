#pragma once

namespace engine {
class Registry;
}

namespace kits {

// Registers VirtualJoystick with its fields.
void registerJoystickTypes(engine::Registry& registry);

}  // namespace kits

#pragma once

namespace engine {
class Registry;
}

namespace kits {

// Registers the vehicle kit's components with their fields and operations.
void registerVehicleTypes(engine::Registry& registry);

}  // namespace kits

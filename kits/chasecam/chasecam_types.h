#pragma once

namespace engine {
class Registry;
}

namespace kits {

// Registers ChaseCamera with its fields.
void registerChaseCameraTypes(engine::Registry& registry);

}  // namespace kits

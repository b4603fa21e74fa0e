#pragma once

namespace engine {
class Registry;
}

namespace kits {

// Registers Minimap with its fields and operations.
void registerMinimapTypes(engine::Registry& registry);

}  // namespace kits

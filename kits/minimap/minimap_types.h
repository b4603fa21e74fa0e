#pragma once

namespace engine {
class Registry;
}

namespace kits {

void registerMinimapTypes(engine::Registry& registry);

}  // namespace kits

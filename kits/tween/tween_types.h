#pragma once

namespace engine {
class Registry;
}

namespace kits {

// Registers PopIn with its fields.
void registerTweenTypes(engine::Registry& registry);

}  // namespace kits

#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers every game component with its scene fields and operations.
void registerGameTypes(engine::Registry& registry);

}  // namespace game

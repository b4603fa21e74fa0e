#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the kits the game uses, then every game component with its
// scene fields and operations.
void registerGameTypes(engine::Registry& registry);

}  // namespace game

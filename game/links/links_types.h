#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the store and social links.
void registerLinksTypes(engine::Registry& registry);

}  // namespace game

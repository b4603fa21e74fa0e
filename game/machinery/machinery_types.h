#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the machines' game components: the switcher's extension, the
// vehicle properties, the drag area and the backhoe's extensions.
void registerMachineryTypes(engine::Registry& registry);

}  // namespace game

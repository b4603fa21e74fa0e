#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the machines' game components: the switcher's extension, the
// vehicle properties, the drag area, the backhoe's extensions, the loader's
// sticks and the gear controls.
void registerMachineryTypes(engine::Registry& registry);

}  // namespace game

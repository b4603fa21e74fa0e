#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the fuel purchase panel, the jerrycans and the condition gauges.
void registerEconomyTypes(engine::Registry& registry);

}  // namespace game

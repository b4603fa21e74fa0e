#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the mission chain and log transport components and the
// MissionSCO asset. The interface types and the HUD's are registered first,
// so the fields' messages can name them.
void registerMissionsTypes(engine::Registry& registry);

}  // namespace game

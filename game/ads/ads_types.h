#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the advertising components: the ad policy and the three formats.
void registerAdsTypes(engine::Registry& registry);

}  // namespace game

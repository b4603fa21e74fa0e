#include "game/effects/light_manager.h"

namespace game {

void LightManager::saveWatch() {}

}  // namespace game

#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the HUD components (CanvasControl, FınıshCanvas, InfoTextControl,
// MissionCompletedBar) and the mission asset InfoTextSO. The engine, kit,
// save, machinery and effect types they refer to must be registered first.
void registerHudTypes(engine::Registry& registry);

}  // namespace game

#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the effect components (ClsoeStopAudio, ScrenShotCapture,
// LightManager). The engine's audio types must be registered first.
void registerEffectsTypes(engine::Registry& registry);

}  // namespace game

#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the effect components (ClsoeStopAudio, ScrenShotCapture,
// LightManager) and the LightPreset asset. The engine's audio and render
// types must be registered first.
void registerEffectsTypes(engine::Registry& registry);

}  // namespace game

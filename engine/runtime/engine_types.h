#pragma once

namespace engine {

class Registry;

// Registers the engine's own types: object templates, the interface model,
// physics, audio and animation.
void registerEngineTypes(Registry& registry);

}  // namespace engine

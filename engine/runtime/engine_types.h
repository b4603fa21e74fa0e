#pragma once

namespace engine {

class Registry;

// Registers the engine's own component types (the interface model).
void registerEngineTypes(Registry& registry);

}  // namespace engine

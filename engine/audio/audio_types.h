#pragma once

namespace engine {

class Registry;

// Registers the AudioClip asset type and the AudioSource component with their
// fields and operations.
void registerAudioTypes(Registry& registry);

}  // namespace engine

#pragma once

namespace engine {

class Registry;

// Registers ParticleSystem with its fields and operations.
void registerParticleTypes(Registry& registry);

}  // namespace engine

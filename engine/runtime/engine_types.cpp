/*
 * Fills the caller's registry with the engine's own types through one call to each module's
 * register function, so a host needs a single call; particle types are included.
 */
#include "engine/runtime/engine_types.h"

#include "engine/animation/animation_types.h"
#include "engine/audio/audio_types.h"
#include "engine/core/object_template.h"
#include "engine/particles/particle_types.h"
#include "engine/physics/physics_types.h"
#include "engine/ui/interface_types.h"

namespace engine {

void registerEngineTypes(Registry& registry) {
  registerObjectTemplates(registry);
  registerInterfaceTypes(registry);
  registerPhysicsTypes(registry);
  registerAudioTypes(registry);
  registerAnimationTypes(registry);
  registerParticleTypes(registry);
}

}  // namespace engine

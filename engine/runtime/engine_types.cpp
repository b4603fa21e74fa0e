#include "engine/runtime/engine_types.h"

#include "engine/ui/interface_types.h"

namespace engine {

void registerEngineTypes(Registry& registry) { registerInterfaceTypes(registry); }

}  // namespace engine

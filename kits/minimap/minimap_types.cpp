#include "kits/minimap/minimap_types.h"

#include "engine/core/reflection.h"
#include "kits/minimap/minimap.h"

namespace kits {

void registerMinimapTypes(engine::Registry& registry) {
  registry.add<Minimap>("Minimap")
      .field("target", &Minimap::followed)
      .readOnly("viewCentre", [](const Minimap& map) { return map.viewCentre(); });
}

}  // namespace kits

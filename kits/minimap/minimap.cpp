#include "kits/minimap/minimap.h"

#include "engine/core/object.h"

namespace kits {

void Minimap::onLateFrame() {
  if (followed) centre_ = {followed->position().x, 0, followed->position().z};
}

}  // namespace kits

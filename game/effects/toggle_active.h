#pragma once

#include "engine/core/object.h"

namespace game {

// Sets the object's own active flag to the opposite of whether it is active
// in the scene now: under a hidden parent it counts as hidden, so the first
// toggle switches its own flag on.
inline void toggleActive(engine::Object* object) {
  if (object) object->setActive(!object->activeInScene());
}

}  // namespace game

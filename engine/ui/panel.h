#pragma once

#include "engine/ui/image.h"

namespace engine {

// A container with a background colour. It catches touches, so controls
// beneath it cannot be pressed through it.
class Panel : public Image {};

}  // namespace engine

#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace kits {

// How a chase camera frames the object this component is on. A ChaseCamera
// takes these values every time it starts to follow the object, so each
// machine (and the player on foot) keeps its own view with one camera.
class ChaseFraming : public engine::Component {
 public:
  float distance = 8;    // m behind the object
  float height = 3;      // m above it
  float lookHeight = 1;  // m above its position the camera looks at
  float lookAhead = 0;   // m ahead of it, along its heading, the camera looks at
  // Objects that go with this one (a trailer): like the object itself and
  // its children, their colliders never pull the camera in.
  std::vector<engine::Object*> alsoIgnore;
};

}  // namespace kits

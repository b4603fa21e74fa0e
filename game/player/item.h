#pragma once

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace game {

// Marks an object the player can pick up and carry, with an optional
// direction line a scene control can point and toggle.
class Item : public engine::Component {
 public:
  engine::Object* line = nullptr;

  // Turns the line towards the world point (0, 0, -1) and toggles it.
  void setLine();
};

}  // namespace game

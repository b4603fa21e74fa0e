#pragma once

#include "engine/core/component.h"

namespace game {

// Shows or hides its `anim` object from a scene control.
class StartAnim : public engine::Component {
 public:
  engine::Object* anim = nullptr;

  void Atesle();
};

}  // namespace game

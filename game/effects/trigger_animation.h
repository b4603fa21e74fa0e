#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/component.h"

namespace game {

// Switches an animator on and fires one of its triggers, for a scene control.
class TriggerAnimation : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  std::string triggerName;

  void SetTrigger();
};

}  // namespace game

#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

// Scene wiring: controls bind these to show, hide or flip another object.
class VisibilitySwitch : public Component {
 public:
  void Show(Object* target) {
    if (target) target->setActive(true);
  }
  void Hide(Object* target) {
    if (target) target->setActive(false);
  }
  void Toggle(Object* target) {
    if (target) target->setActive(!target->activeSelf());
  }
};

}  // namespace engine

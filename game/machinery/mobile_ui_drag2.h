#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer_target.h"

namespace kits {
class ChaseCamera;
}

namespace game {

// The driving panel's drag area: a finger dragging on it orbits the chase
// camera it is handed.
class MobileUIDrag2 : public engine::Component, public engine::PointerTarget {
 public:
  bool isPressing = false;
  kits::ChaseCamera* dragCamera = nullptr;

  void onPointerDown(const engine::PointerEvent& event) override;
  void onPointerMove(const engine::PointerEvent& event) override;
  void onPointerUp(const engine::PointerEvent& event) override;
};

}  // namespace game

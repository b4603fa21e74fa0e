#pragma once

#include "engine/core/component.h"

namespace game {

class CanvasControl;

// A jerrycan lying in the world. It finds the scene's HUD controller when it
// starts and does nothing else: jerrycans give no fuel.
class BidonControl : public engine::Component {
 public:
  CanvasControl* CsControl = nullptr;

 protected:
  void onFirstFrame() override;
};

// Marks a fuel object; it has no behaviour.
class FuelScript : public engine::Component {};

}  // namespace game

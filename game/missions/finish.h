#pragma once

#include "engine/core/component.h"

namespace game {

class CanvasControl;

// A finish volume. It finds the scene's HUD controller on its first frame;
// the trailer entering or leaving it has no effect yet (the mission is
// finished through the HUD's finish panel).
class Finish : public engine::Component {
 public:
  CanvasControl* CsControl() const { return CsControl_; }

 protected:
  void onFirstFrame() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerLeave(engine::Collider& other) override;

 private:
  CanvasControl* CsControl_ = nullptr;
};

}  // namespace game

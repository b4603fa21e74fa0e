#pragma once

#include "engine/core/component.h"

namespace engine {
class Button;
}

namespace kits {
class TouchInputProvider;
}

namespace game {

// Shows on the ignition controls whether the driven machine's engine runs:
// Start is bright and works only while the engine is stopped, Stop only
// while it runs; the other is inert and dimmed. The machine is the one the
// touch input drives; with none both are left as they are. Set after the
// frame's callbacks, so a tap shows its result in the frame it lands.
class EngineButtonState : public engine::Component {
 public:
  kits::TouchInputProvider* input = nullptr;
  engine::Button* startButton = nullptr;
  engine::Button* stopButton = nullptr;

 protected:
  void onLateFrame() override;
};

}  // namespace game

#pragma once

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace game {

class CanvasControl;

// Hides the free-fuel button when the scene starts; a rewarded advert shows it again.
class OpenFreeFuelPanel : public engine::Component {
 public:
  CanvasControl* cvControl = nullptr;  // not read
  engine::Object* freeFuelButton = nullptr;

 protected:
  void onFirstFrame() override;
};

}  // namespace game

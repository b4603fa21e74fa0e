#pragma once

#include "engine/core/component.h"

namespace game {

// Shows or hides the object a scene control names.
class OpenGameobjetButton : public engine::Component {
 public:
  void OpenCloseObject(engine::Object* obj);
};

}  // namespace game

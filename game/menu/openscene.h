#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace game {

// A control-bound scene change: loads a scene by build index, replacing the current one.
class openscene : public engine::Component {
 public:
  void OpenScene(std::int32_t i);
};

}  // namespace game

#pragma once

#include "engine/core/component.h"

namespace game {

// The day-night component. It will keep the time of day and store it under
// "TimeOfDay"; the clock itself arrives later, so for now it only offers the
// store step that the HUD calls before it leaves the gameplay scene.
class LightManager : public engine::Component {
 public:
  // Stores the current time of day. There is no clock yet, so nothing is
  // stored.
  virtual void saveWatch();
};

}  // namespace game

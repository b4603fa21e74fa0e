#pragma once

#include "engine/core/component.h"

namespace game {

// Hands the rain effect to the first vehicle of the scene: 1.5 s after its
// first frame it finds the object tagged "Vehicle" ("bul"), and 0.5 s later
// ("Rain") the effect becomes that vehicle's child where it stands. With no
// vehicle the rain stays where it is.
class RainFallow : public engine::Component {
 public:
  engine::Object* truck = nullptr;
  engine::Object* Effect = nullptr;

  void bul();
  void Rain();

 protected:
  void onFirstFrame() override;
};

}  // namespace game

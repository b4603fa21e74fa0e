#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "kits/tween/tween_player.h"

namespace kits {

// Grows its object from nothing to its own scale with the back-out easing
// each time it is shown (a panel popping in). The full scale is the one the
// object has when the component is first created. Disabling the component
// or hiding the object mid-way sets the full scale at once. Outside an
// application (no tween player) the object simply keeps its scale.
class PopIn : public engine::Component {
 public:
  float duration = 0.25f;
  float delay = 0;
  bool unscaled = false;  // real time: pops in while the game is paused

  engine::Vec3 fullScale() const { return fullScale_; }
  bool popping() const;

 protected:
  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;

 private:
  TweenPlayer* player() const;

  engine::Vec3 fullScale_{1};
  TweenHandle tween_;
};

}  // namespace kits

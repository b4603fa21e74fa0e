#pragma once

#include "engine/core/component.h"

namespace engine {

class Visual;

// A screen fade that runs by itself: each time its object is shown, the
// object's visual (a full-screen panel) fades in to `opacity`, holds, fades
// out, and the object hides itself again. Game time, so it lasts as long as
// the waits it covers.
class FadeInOut : public Component {
 public:
  float fadeIn = 0.5f;
  float hold = 1.0f;
  float fadeOut = 0.5f;
  float opacity = 1;

  float elapsed() const { return elapsed_; }

 protected:
  void onEnabled() override;
  void onFrame() override;

 private:
  float opacityAt(float t) const;

  Visual* visual_ = nullptr;
  float elapsed_ = 0;
};

}  // namespace engine

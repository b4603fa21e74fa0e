/*
 * Drives a visual's alpha from elapsed frame time and deactivates the object at the end; enabling
 * it again restarts from zero.
 */
#include "engine/ui/fade_in_out.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/visual.h"

namespace engine {

void FadeInOut::onEnabled() {
  visual_ = object().find<Visual>();
  elapsed_ = 0;
  if (visual_) {
    Color c = visual_->color();
    c.a = opacityAt(0);
    visual_->setColor(c);
  }
}

void FadeInOut::onFrame() {
  elapsed_ += time().frameTime;
  // Tested before the visual, so an object without one still hides on time.
  if (elapsed_ >= fadeIn + hold + fadeOut) {
    object().setActive(false);
    return;
  }
  if (!visual_) return;
  Color c = visual_->color();
  c.a = opacityAt(elapsed_);
  visual_->setColor(c);
}

float FadeInOut::opacityAt(float t) const {
  if (t < fadeIn) return opacity * t / fadeIn;
  if (t < fadeIn + hold) return opacity;
  // With the default settings, t = 1.75 gives 1 - 0.25 / 0.5 = 0.5. The 1e-6 floor keeps a zero
  // fadeOut from dividing by zero.
  return opacity * std::max(0.0f, 1 - (t - fadeIn - hold) / std::max(fadeOut, 1e-6f));
}

}  // namespace engine

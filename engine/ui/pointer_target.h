#pragma once

#include <memory>

#include "engine/core/math.h"

namespace engine {

// What a pointer target hears about one finger.
struct PointerEvent {
  int finger = 0;
  Vec2 screenPosition{0};
  // In the space of the target's canvas (y up).
  Vec2 canvasPosition{0};
  // Canvas units moved since this finger's previous event; zero on the press.
  Vec2 delta{0};
  // Whether the finger is over the target's rect.
  bool over = false;
  // For targets that need their own rect (RectElement::rect).
  Vec2 screenSize{0};
};

// A component that handles touches implements this. The component nearest to
// the touched element (on it or on its parents) receives the press, and every
// later event of that finger until it lifts. Override what you need.
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;

  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerMove(const PointerEvent&) {}
  // Also sent, with `over` false, when the touch is cancelled.
  virtual void onPointerUp(const PointerEvent&) {}
  // After onPointerUp, when the finger lifted over the target's rect.
  virtual void onPointerClick(const PointerEvent&) {}

  // Expires when this target is destroyed, so input can hold on to a pressed
  // target across frames and tell when it is gone.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 protected:
  PointerTarget() = default;
  PointerTarget(const PointerTarget&) {}
  PointerTarget& operator=(const PointerTarget&) { return *this; }

 private:
  std::shared_ptr<const char> lifetime_ = std::make_shared<const char>();
};

}  // namespace engine

#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/bound_events.h"
#include "engine/input/keyboard.h"

namespace engine {

void Button::onPointerDown(const PointerEvent& event) {
  if (!interactable_ || pressed()) return;
  pressedBy_ = event.finger;
  tappedBy_.reset();
  fireBoundEvents(*this, "onPress", onPress_);
}

// onRelease fires for every press that fired onPress, even if the button
// stopped being interactable meanwhile, so held controls always let go.
void Button::onPointerUp(const PointerEvent& event) {
  if (pressedBy_ != event.finger) return;
  pressedBy_.reset();
  if (event.over) tappedBy_ = event.finger;
  fireBoundEvents(*this, "onRelease", onRelease_);
}

void Button::onPointerClick(const PointerEvent& event) {
  if (tappedBy_ != event.finger) return;
  tappedBy_.reset();
  if (interactable_) fireBoundEvents(*this, "onClick", onClick_);
}

// Only a key going down presses, so one held since before the button showed
// does nothing; a key that went down and up between two frames still
// presses, releases and clicks.
void Button::onKeys(const Keyboard& keyboard) {
  const auto any = [&](bool (Keyboard::*test)(std::string_view) const) {
    return std::any_of(keys_.begin(), keys_.end(),
                       [&](const std::string& key) { return (keyboard.*test)(key); });
  };
  if (!pressedByKey_ && any(&Keyboard::wentDown)) pressByKey();
  if (pressedByKey_ && !any(&Keyboard::held)) releaseByKey();
}

void Button::pressByKey() {
  if (!interactable_ || pressed()) return;
  pressedByKey_ = true;
  fireBoundEvents(*this, "onPress", onPress_);
}

// Like a finger lifting over the button: release, then click, unless the
// release hid the button.
void Button::releaseByKey() {
  pressedByKey_ = false;
  fireBoundEvents(*this, "onRelease", onRelease_);
  if (interactable_ && isActive()) fireBoundEvents(*this, "onClick", onClick_);
}

void Button::onDisabled() {
  pressedBy_.reset();
  tappedBy_.reset();
  pressedByKey_ = false;
}

}  // namespace engine

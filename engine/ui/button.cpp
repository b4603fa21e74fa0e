#include "engine/ui/button.h"

#include "engine/ui/control_events.h"

namespace engine {

void Button::onPointerDown(const PointerEvent& event) {
  if (!interactable_ || pressedBy_) return;
  pressedBy_ = event.finger;
  tappedBy_.reset();
  fireControlEvents(*this, "onPress", onPress_);
}

// onRelease fires for every press that fired onPress, even if the button
// stopped being interactable meanwhile, so held controls always let go.
void Button::onPointerUp(const PointerEvent& event) {
  if (pressedBy_ != event.finger) return;
  pressedBy_.reset();
  if (event.over) tappedBy_ = event.finger;
  fireControlEvents(*this, "onRelease", onRelease_);
}

void Button::onPointerClick(const PointerEvent& event) {
  if (tappedBy_ != event.finger) return;
  tappedBy_.reset();
  if (interactable_) fireControlEvents(*this, "onClick", onClick_);
}

void Button::onDisabled() {
  pressedBy_.reset();
  tappedBy_.reset();
}

}  // namespace engine

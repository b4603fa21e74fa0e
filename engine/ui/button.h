#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/interface_types.h"
#include "engine/ui/pointer_target.h"

namespace engine {

// A pressable control. A press fires onPress, lifting the finger fires
// onRelease, and lifting it over the button fires onClick after that (a tap).
// Only the first finger on the button counts until it lifts. A button that is
// not interactable still takes the touches it is hit by but fires nothing.
class Button : public Component, public PointerTarget {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { interactable_ = interactable; }
  // Between a press and its release.
  bool pressed() const { return pressedBy_.has_value(); }

  EventList& onClick() { return onClick_; }
  EventList& onPress() { return onPress_; }
  EventList& onRelease() { return onRelease_; }

  void onPointerDown(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;
  void onPointerClick(const PointerEvent& event) override;

 protected:
  // Hiding or disabling the button forgets its press without firing anything.
  void onDisabled() override;

 private:
  friend void registerInterfaceTypes(Registry&);

  bool interactable_ = true;
  EventList onClick_;
  EventList onPress_;
  EventList onRelease_;
  std::optional<int> pressedBy_;  // the finger holding the button down
  std::optional<int> tappedBy_;   // the finger whose release may become a click
};

}  // namespace engine

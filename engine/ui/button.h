#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/interface_types.h"
#include "engine/ui/key_target.h"
#include "engine/ui/pointer_target.h"

namespace engine {

// A pressable control. A press fires onPress, lifting the finger fires
// onRelease, and lifting it over the button fires onClick after that (a tap).
// Only the first finger on the button counts until it lifts. A button that is
// not interactable still takes the touches it is hit by but fires nothing.
//
// Holding any of its `keys` works the button like a finger: the first key to
// go down presses it, and when none is held any more it is released and
// clicked. A button held by a finger ignores its keys and the other way
// round; a key already down when the button shows does not press it.
class Button : public Component, public PointerTarget, public KeyTarget {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { interactable_ = interactable; }
  // Between a press and its release, by a finger or a key.
  bool pressed() const { return pressedBy_.has_value() || pressedByKey_; }
  // Key names, as the keyboard reports them ("E", "Up", "Space").
  const std::vector<std::string>& keys() const { return keys_; }
  void setKeys(std::vector<std::string> keys) { keys_ = std::move(keys); }

  EventList& onClick() { return onClick_; }
  EventList& onPress() { return onPress_; }
  EventList& onRelease() { return onRelease_; }

  void onPointerDown(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;
  void onPointerClick(const PointerEvent& event) override;
  void onKeys(const Keyboard& keyboard) override;

 protected:
  // Hiding or disabling the button forgets its press without firing anything.
  void onDisabled() override;

 private:
  friend void registerInterfaceTypes(Registry&);

  void pressByKey();
  void releaseByKey();

  bool interactable_ = true;
  std::vector<std::string> keys_;
  EventList onClick_;
  EventList onPress_;
  EventList onRelease_;
  std::optional<int> pressedBy_;  // the finger holding the button down
  std::optional<int> tappedBy_;   // the finger whose release may become a click
  bool pressedByKey_ = false;
};

}  // namespace engine

#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/interface_types.h"
#include "engine/ui/pointer_target.h"

namespace engine {

// A horizontal control for a value between minValue and maxValue. Pressing
// or dragging sets the value from the finger's x across the slider's rect
// (left edge: minValue, right edge: maxValue). Only the first finger on the
// slider moves it until it lifts.
class Slider : public Component, public PointerTarget {
 public:
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void setRange(float minValue, float maxValue);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool whole) { wholeNumbers_ = whole; }
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { interactable_ = interactable; }

  // Scenes may store any number; readers see it within the range (rounded
  // when wholeNumbers).
  float value() const { return normalised(value_); }
  // Clamps (and rounds) the value; fires onValueChanged when it changes.
  void setValue(float value);
  // The same without firing onValueChanged (showing a stored setting).
  void setValueSilently(float value) { value_ = normalised(value); }

  EventList& onValueChanged() { return onValueChanged_; }

  void onPointerDown(const PointerEvent& event) override;
  void onPointerMove(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;

 protected:
  void onDisabled() override { draggedBy_.reset(); }

 private:
  friend void registerInterfaceTypes(Registry&);

  float normalised(float value) const;
  void setFromPointer(const PointerEvent& event);

  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
  bool wholeNumbers_ = false;
  bool interactable_ = true;
  EventList onValueChanged_;
  std::optional<int> draggedBy_;
};

}  // namespace engine

/*
 * Turns finger presses and drags into a value within the slider's range. A press claims the slider
 * for its finger, and that press and the finger's later moves go through setFromPointer to
 * setValue, which normalises the result and fires the change event.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bound_events.h"
#include "engine/core/object.h"
#include "engine/ui/rect_element.h"

namespace engine {

void Slider::setRange(float minValue, float maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
}

float Slider::normalised(float value) const {
  const float low = std::min(minValue_, maxValue_);
  const float high = std::max(minValue_, maxValue_);
  if (std::isnan(value)) value = low;
  value = std::clamp(value, low, high);
  if (!wholeNumbers_) return value;
  // The nearest whole number in range; a range holding none keeps the clamped value.
  const float first = std::ceil(low);
  // For 0.5..3.5 the limits are 1 and 3; for 0.2..0.8 they cross (1 and 0), so 0.5 stays 0.5.
  const float last = std::floor(high);
  return first <= last ? std::clamp(std::round(value), first, last) : value;
}

void Slider::setValue(float value) {
  // Taken as readers see it: a stored 5 in 0..1 counts as 1, so setting 1 fires nothing.
  const float before = this->value();
  value_ = normalised(value);
  if (value_ != before) fireBoundEvents(*this, "onValueChanged", onValueChanged_);
}

void Slider::setFromPointer(const PointerEvent& event) {
  const RectElement* element = object().find<RectElement>();
  if (!element) return;
  const Rect rect = element->rect(event.screenSize);
  const float along = rect.size.x > 0 ? (event.canvasPosition.x - rect.min.x) / rect.size.x : 0.0f;
  // A reversed range works too: from 10 to 0, a quarter of the way gives 7.5.
  setValue(minValue_ + std::clamp(along, 0.0f, 1.0f) * (maxValue_ - minValue_));
}

void Slider::onPointerDown(const PointerEvent& event) {
  if (!interactable_ || draggedBy_) return;
  draggedBy_ = event.finger;
  setFromPointer(event);
}

void Slider::onPointerMove(const PointerEvent& event) {
  if (draggedBy_ != event.finger || !interactable_) return;
  setFromPointer(event);
}

void Slider::onPointerUp(const PointerEvent& event) {
  if (draggedBy_ == event.finger) draggedBy_.reset();
}

}  // namespace engine

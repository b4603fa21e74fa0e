#include "kits/joystick/virtual_joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/rect_element.h"

namespace kits {
namespace {

float clampAxis(float axis) { return std::isnan(axis) ? 0.0f : std::clamp(axis, -1.0f, 1.0f); }

engine::Vec2 clampLength(engine::Vec2 v) {
  const float length = glm::length(v);
  return length > 1 ? v / length : v;
}

}  // namespace

float VirtualJoystick::filtered(float axis) const { return std::abs(axis) < deadZone ? 0.0f : axis; }

engine::Vec2 VirtualJoystick::travel(engine::Vec2 screenSize) const {
  const auto* element = object().find<engine::RectElement>();
  if (!element || !(handleRange > 0)) return engine::Vec2(0);
  return glm::max(element->rect(screenSize).size, engine::Vec2(0)) * 0.5f * handleRange;
}

engine::Vec2 VirtualJoystick::knobOffset(engine::Vec2 screenSize) const {
  return stick_ * travel(screenSize);
}

void VirtualJoystick::setStick(float horizontal, float vertical) {
  finger_.reset();
  heldByScript_ = true;
  stick_ = clampLength({clampAxis(horizontal), clampAxis(vertical)});
}

void VirtualJoystick::releaseStick() {
  finger_.reset();
  heldByScript_ = false;
  stick_ = engine::Vec2(0);
}

void VirtualJoystick::followFinger(const engine::PointerEvent& event) {
  screenSize_ = event.screenSize;
  const auto* element = object().find<engine::RectElement>();
  if (!element) return;
  const engine::Vec2 range = travel(event.screenSize);
  const engine::Vec2 offset = event.canvasPosition - element->rect(event.screenSize).centre();
  // An axis without travel stays centred.
  const engine::Vec2 over{range.x > 0 ? offset.x / range.x : 0.0f, range.y > 0 ? offset.y / range.y : 0.0f};
  stick_ = clampLength(over);
}

void VirtualJoystick::onPointerDown(const engine::PointerEvent& event) {
  if (finger_) return;
  // Presses on children reach the stick too; only those inside its own rect grab it.
  const auto* element = object().find<engine::RectElement>();
  if (!element || !element->rect(event.screenSize).contains(event.canvasPosition)) return;
  finger_ = event.finger;
  heldByScript_ = false;
  followFinger(event);
}

void VirtualJoystick::onPointerMove(const engine::PointerEvent& event) {
  if (finger_ == event.finger) followFinger(event);
}

void VirtualJoystick::onPointerUp(const engine::PointerEvent& event) {
  if (finger_ == event.finger) releaseStick();
}

}  // namespace kits

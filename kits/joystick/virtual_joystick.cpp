#include "kits/joystick/virtual_joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/keyboard.h"
#include "engine/runtime/application.h"
#include "engine/ui/rect_element.h"

namespace kits {
namespace {

float clampAxis(float axis) { return std::isnan(axis) ? 0.0f : std::clamp(axis, -1.0f, 1.0f); }

engine::Vec2 clampLength(engine::Vec2 v) {
  const float length = glm::length(v);
  return length > 1 ? v / length : v;
}

bool anyHeld(const engine::Keyboard& keyboard, const std::vector<std::string>& keys) {
  return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) { return keyboard.held(key); });
}

// -1, 0 or 1: opposite keys held together cancel.
float keyAxis(const engine::Keyboard& keyboard, const std::vector<std::string>& negative,
              const std::vector<std::string>& positive) {
  return (anyHeld(keyboard, positive) ? 1.0f : 0.0f) - (anyHeld(keyboard, negative) ? 1.0f : 0.0f);
}

}  // namespace

engine::Vec2 VirtualJoystick::position() const { return held() ? stick_ : keyPosition(); }

// Read when the outputs are read, so whoever reads them this frame sees this
// frame's keys whatever the order of callbacks. A hidden stick reads 0.
engine::Vec2 VirtualJoystick::keyPosition() const {
  const engine::Keyboard* keys = keyboard();
  if (!keys || !isActive()) return engine::Vec2(0);
  return gated({keyAxis(*keys, leftKeys, rightKeys), keyAxis(*keys, downKeys, upKeys)});
}

// A scene outside an application (a tool, a test) has no keyboard.
const engine::Keyboard* VirtualJoystick::keyboard() const {
  engine::Application* app = scene().context().app;
  return app ? &app->keyboard() : nullptr;
}

void VirtualJoystick::placeKnob() {
  auto* element = knob ? knob->find<engine::RectElement>() : nullptr;
  if (!element) return;
  const engine::Application* app = scene().context().app;
  const engine::Vec2 screen = app ? app->screenSize() : screenSize_;
  // The knob's position is in the stick's layout units, which the stick's
  // built-up scale maps to canvas units; an axis scaled to nothing stays put.
  const engine::Vec2 scale = engine::layoutFrameOf(object(), screen).scale;
  const engine::Vec2 offset = knobOffset(screen);
  element->setPosition({scale.x != 0 ? offset.x / scale.x : 0.0f, scale.y != 0 ? offset.y / scale.y : 0.0f});
}

float VirtualJoystick::filtered(float axis) const { return std::abs(axis) < deadZone ? 0.0f : axis; }

engine::Vec2 VirtualJoystick::gated(engine::Vec2 v) const {
  return squareGate ? engine::Vec2{clampAxis(v.x), clampAxis(v.y)} : clampLength(v);
}

engine::Vec2 VirtualJoystick::travel(engine::Vec2 screenSize) const {
  const auto* element = object().find<engine::RectElement>();
  if (!element || !(handleRange > 0)) return engine::Vec2(0);
  return glm::max(element->rect(screenSize).size, engine::Vec2(0)) * 0.5f * handleRange;
}

engine::Vec2 VirtualJoystick::knobOffset(engine::Vec2 screenSize) const {
  return position() * travel(screenSize);
}

void VirtualJoystick::setStick(float horizontal, float vertical) {
  finger_.reset();
  heldByScript_ = true;
  stick_ = gated({clampAxis(horizontal), clampAxis(vertical)});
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
  stick_ = gated(over);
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

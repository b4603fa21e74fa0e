#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/canvas_space.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/stick_input.h"

namespace engine {
class Keyboard;
class Object;
}  // namespace engine

namespace kits {

// An on-screen stick on an interface object with a RectElement. A finger
// pressing inside the rect grabs the knob, which then follows the finger from
// the rect's centre, up to `handleRange` times the rect's half size on each
// axis. The outputs are the knob's offset over that range, y up, as a vector
// no longer than 1 (with `squareGate`, each axis clamped to -1..1 on its own);
// they return to 0 when the finger lifts (or the touch is cancelled). Only
// the first finger on the stick moves it until it lifts.
// Scripts hold the stick through setStick and let go with releaseStick.
//
// While neither holds it, the application's keyboard drives it: a held key of
// `leftKeys` / `rightKeys` / `downKeys` / `upKeys` pushes that axis to -1 or
// 1 (opposite keys cancel), the vector clamped to the gate. Every late frame
// the `knob` object's RectElement is moved to the knob offset, so a knob
// centred in the stick follows the finger.
class VirtualJoystick : public engine::Component, public engine::PointerTarget, public engine::StickInput {
 public:
  // Knob travel as a fraction of the rect's half size.
  float handleRange = 1;
  // Outputs whose magnitude lies below this read 0.
  float deadZone = 0;
  // Each axis clamped to -1..1 on its own instead of the vector to length 1,
  // so a full diagonal push reads 1 on both axes.
  bool squareGate = false;
  // Key names, as the keyboard reports them ("A", "Left").
  std::vector<std::string> leftKeys;
  std::vector<std::string> rightKeys;
  std::vector<std::string> upKeys;
  std::vector<std::string> downKeys;
  // The knob graphic, a child centred in the stick; may be null.
  engine::Object* knob = nullptr;

  // -1 (left) .. 1 (right).
  float horizontal() const { return filtered(position().x); }
  // -1 (down) .. 1 (up).
  float vertical() const { return filtered(position().y); }
  engine::Vec2 value() const { return {horizontal(), vertical()}; }
  // Held by a finger or by a script.
  bool held() const { return finger_.has_value() || heldByScript_; }

  // Where the knob sits relative to the rect's centre, in canvas units, for a
  // screen of `screenSize`; the knob is not moved by the dead zone.
  engine::Vec2 knobOffset(engine::Vec2 screenSize) const;
  // The same for the screen of the latest touch (the reference resolution
  // before any).
  engine::Vec2 knobOffset() const { return knobOffset(screenSize_); }

  // Each axis is clamped to -1..1 and, without a square gate, the vector to
  // length 1. Holding the stick from a script takes it from any finger holding it.
  void setStick(float horizontal, float vertical) override;
  // Back to the centre; a finger still down must press again to move it.
  void releaseStick() override;

  void onPointerDown(const engine::PointerEvent& event) override;
  void onPointerMove(const engine::PointerEvent& event) override;
  void onPointerUp(const engine::PointerEvent& event) override;

 protected:
  // Hiding or disabling the stick lets go of it, since input no longer
  // reports that finger's release.
  void onDisabled() override { releaseStick(); }
  void onLateFrame() override { placeKnob(); }

 private:
  // The knob over its travel: the finger's or script's hold, else the keys.
  engine::Vec2 position() const;
  engine::Vec2 keyPosition() const;
  const engine::Keyboard* keyboard() const;
  void placeKnob();
  float filtered(float axis) const;
  // Clamped to the gate: length 1, or -1..1 on each axis with a square gate.
  engine::Vec2 gated(engine::Vec2 v) const;
  // Knob travel on each axis in canvas units; zero without a RectElement.
  engine::Vec2 travel(engine::Vec2 screenSize) const;
  void followFinger(const engine::PointerEvent& event);

  engine::Vec2 stick_{0};  // the knob over its travel, length <= 1
  std::optional<int> finger_;
  bool heldByScript_ = false;
  engine::Vec2 screenSize_ = engine::kDefaultReferenceResolution;
};

}  // namespace kits

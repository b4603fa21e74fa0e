#pragma once

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace game {

// The volume in front of a gate: every vehicle or trailer that drives in
// swings the gate a further 90 degrees (clockwise about its own z); it never
// swings back.
class GateControl : public engine::Component {
 public:
  static constexpr float swing = -90;  // degrees about the gate's local z, each entry

  engine::Object* gate = nullptr;

 protected:
  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game

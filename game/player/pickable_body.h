#pragma once

#include "engine/core/component.h"
#include "engine/physics/rigid_body.h"

namespace game {

// Markers for pickable bodies outside the player's carry flow: PickUp()
// suspends the body's physics and hands the object over.
class PickableItem : public engine::Component {
 public:
  bool KeepWorldPosition = false;
  engine::RigidBody* rb = nullptr;  // the body on the same object, if any

  // Also moves the object to the world origin with no rotation.
  engine::Object* PickUp();

 protected:
  void onCreated() override;
};

class PickalbeObject : public engine::Component {
 public:
  bool KeepWorldPosition = true;
  engine::RigidBody* rb = nullptr;

  // Leaves the object where it is.
  engine::Object* PickUp();

 protected:
  void onCreated() override;
};

}  // namespace game

#pragma once

#include "engine/core/component.h"

namespace game {

// A carrying volume: a body tagged "wood" inside it becomes a child of the
// volume's object, so it goes wherever the volume is moved; leaving the
// volume puts it back at the top of the scene. Both keep its place in the
// world. The object moved is the one carrying the piece's body (the tagged
// collider's own object when it has no body).
class SetWoodChild : public engine::Component {
 protected:
  void onTriggerEnter(engine::Collider& other) override { pickUp(other); }
  void onTriggerStay(engine::Collider& other) override { pickUp(other); }
  void onTriggerLeave(engine::Collider& other) override;

 private:
  void pickUp(engine::Collider& other);
};

}  // namespace game

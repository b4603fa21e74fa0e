#pragma once

#include "engine/core/component.h"
#include "engine/physics/tagged_overlaps.h"

namespace game {

// The bucket's carrying volume: a body tagged "wood" that stays in it becomes
// a child of the volume's object and rides in the bucket; once its last
// collider has left, it goes back to the top of the scene. Both keep its
// place in the world. Coming in does nothing yet: the first step it stays
// attaches it.
class SetKepceParent : public engine::Component {
 protected:
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerLeave(engine::Collider& other) override;
  void onDisabled() override { inside_.clear(); }

 private:
  engine::TaggedOverlaps inside_;
};

}  // namespace game

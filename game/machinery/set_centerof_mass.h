#pragma once

#include "engine/core/component.h"
#include "engine/physics/rigid_body.h"

namespace game {

// Moves the body's centre of mass to a marker object when the scene starts,
// so a machine's weight sits where its heavy parts are.
class SetCenterofMass : public engine::Component {
 public:
  engine::Object* com = nullptr;
  engine::RigidBody* rb = nullptr;  // the body on the same object, found on the first frame

 protected:
  void onFirstFrame() override;
};

}  // namespace game

#pragma once

#include "engine/core/component.h"

namespace game {

// Turns its object the way the main camera faces, so a flat sprite is seen
// face-on.
class BillBoard : public engine::Component {
 protected:
  void onFrame() override;
};

}  // namespace game

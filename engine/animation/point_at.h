#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Object;

// Turns its object, late in every frame, so that its local `axis` points at
// `target`: two of them, one on each end of a hydraulic ram and each aimed at
// the other's end, keep the ram joined to both mounts as they move. The turn
// is the shortest one from the axis, so a round part keeps its roll. The aim
// is worked out in the parent's space, so it holds whatever moves the parent.
// A target on the object's own position leaves the rotation as it is.
class PointAt : public Component {
 public:
  Object* target = nullptr;
  Vec3 axis{0, 1, 0};

 protected:
  void onLateFrame() override;
};

}  // namespace engine

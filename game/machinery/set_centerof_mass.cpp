#include "game/machinery/set_centerof_mass.h"

#include "engine/core/object.h"

namespace game {

// The marker's world position is taken into the body's own coordinates: the
// centre of mass is a local offset, and a body away from the origin or turned
// would otherwise get it metres away and roll over.
void SetCenterofMass::onFirstFrame() {
  rb = object().find<engine::RigidBody>();
  if (!rb || !com) return;
  const glm::mat4 toLocal = glm::inverse(object().localToWorld());
  rb->setCenterOfMass(engine::Vec3(toLocal * glm::vec4(com->position(), 1)));
}

}  // namespace game

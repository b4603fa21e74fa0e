/*
 * Multiplying on the right turns about the object's own axis: 18° a second at 60 frames.
 */
#include "game/effects/gr_cam_rotate.h"

#include "engine/core/object.h"

namespace game {

void GRCamRotate::onFrame() {
  object().setLocalRotation(object().localRotation() * engine::quatFromEuler({0, degreesPerFrame, 0}));
}

}  // namespace game

#include "kits/chasecam/chasecam_types.h"

#include "engine/core/reflection.h"
#include "kits/chasecam/chase_camera.h"

namespace kits {

void registerChaseCameraTypes(engine::Registry& registry) {
  registry.add<ChaseCamera>("ChaseCamera")
      .field("target", &ChaseCamera::target)
      .field("distance", &ChaseCamera::distance)
      .field("height", &ChaseCamera::height)
      .field("lookHeight", &ChaseCamera::lookHeight)
      .field("orbitSpeed", &ChaseCamera::orbitSpeed)
      .field("followSharpness", &ChaseCamera::followSharpness)
      .field("resetDelay", &ChaseCamera::resetDelay)
      .field("resetSpeed", &ChaseCamera::resetSpeed)
      .readOnly("orbitYaw", [](const ChaseCamera& camera) { return camera.orbitYaw(); })
      .readOnly("orbitPitch", [](const ChaseCamera& camera) { return camera.orbitPitch(); });
}

}  // namespace kits

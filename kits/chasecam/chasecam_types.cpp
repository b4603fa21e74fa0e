/*
 * Makes the chase camera's settings and the per-object framing reachable by name through the
 * engine's registry. Members passed as member pointers are plain fields, while the orbit angles
 * and the boom length go through getter lambdas, as their storage is private to the camera and
 * changes only through its own calls.
 */
#include "kits/chasecam/chasecam_types.h"

#include "engine/core/reflection.h"
#include "kits/chasecam/chase_camera.h"
#include "kits/chasecam/chase_framing.h"

namespace kits {

void registerChaseCameraTypes(engine::Registry& registry) {
  // The registered names are strings apart from the members, so renaming a member in C++ leaves
  // its registered name as it was.
  registry.add<ChaseCamera>("ChaseCamera")
      .field("target", &ChaseCamera::target)
      .field("distance", &ChaseCamera::distance)
      .field("height", &ChaseCamera::height)
      .field("lookHeight", &ChaseCamera::lookHeight)
      .field("lookAhead", &ChaseCamera::lookAhead)
      .field("orbitSpeed", &ChaseCamera::orbitSpeed)
      .field("followSharpness", &ChaseCamera::followSharpness)
      .field("resetDelay", &ChaseCamera::resetDelay)
      .field("resetSpeed", &ChaseCamera::resetSpeed)
      .field("collisionRadius", &ChaseCamera::collisionRadius)
      .field("collisionLayers", &ChaseCamera::collisionLayers)
      .field("releaseSharpness", &ChaseCamera::releaseSharpness)
      .field("riseBelow", &ChaseCamera::riseBelow)
      .readOnly("orbitYaw", [](const ChaseCamera& camera) { return camera.orbitYaw(); })
      .readOnly("orbitPitch", [](const ChaseCamera& camera) { return camera.orbitPitch(); })
      .readOnly("boomLength", [](const ChaseCamera& camera) { return camera.boomLength(); });
  // The four numbers share their names with the camera fields they stand in for when a camera
  // starts to follow this object.
  registry.add<ChaseFraming>("ChaseFraming")
      .field("distance", &ChaseFraming::distance)
      .field("height", &ChaseFraming::height)
      .field("lookHeight", &ChaseFraming::lookHeight)
      .field("lookAhead", &ChaseFraming::lookAhead)
      .field("alsoIgnore", &ChaseFraming::alsoIgnore);
}

}  // namespace kits

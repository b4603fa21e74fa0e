/*
 * Advances both offsets by speed times frame time and writes them to the material.
 */
#include "game/effects/animated_uvs.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/material.h"

namespace game {

void AnimatedUVs::onFirstFrame() { rend = object().find<engine::MeshRenderer>(); }

void AnimatedUVs::onFrame() {
  const float dt = time().frameTime;
  offsety += dt * speedY;
  offsetx += dt * speedx;
  // The offsets advance even when the object has no renderer.
  if (rend) rend->ownMaterial().setTextureOffset(engine::MaterialInstance::mainTexture, {offsetx, offsety});
}

}  // namespace game

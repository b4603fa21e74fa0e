#pragma once

#include "engine/core/component.h"
#include "engine/render/render_types.h"

namespace game {

// Scrolls the main texture of its renderer's own material copy by a speed in
// texture units a second; the offsets grow without wrapping.
class AnimatedUVs : public engine::Component {
 public:
  float speedY = 0.5f;
  float speedx = 0;
  float offsety = 0;
  float offsetx = 0;
  engine::MeshRenderer* rend = nullptr;

 protected:
  void onFirstFrame() override;
  void onFrame() override;
};

}  // namespace game

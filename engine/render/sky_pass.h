#pragma once

#include <epoxy/gl.h>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

// What the sky of one view looks like: the view's axes (right and up scaled
// to the half width and half height of the screen at unit distance), the
// colours at the horizon and overhead, and the sun.
struct SkyView {
  Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
  Vec3 horizon{0}, zenith{0};
  Vec3 toSun{0, 1, 0};
  Vec3 sunColor{0};  // black: no disc
};

// The sky as one full-screen triangle at the far plane, drawn after the
// opaque scene with the depth test passing only where the depth is still
// the cleared far value, so only the pixels that show the sky are shaded.
class SkyPass {
 public:
  explicit SkyPass(ShaderDialect dialect);
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  // Into the bound framebuffer; leaves depth writes and blending off.
  void draw(const SkyView& view, PassCounts& counts) const;

 private:
  GLuint program_ = 0, vao_ = 0;
  GLint forward_ = -1, right_ = -1, up_ = -1, horizon_ = -1, zenith_ = -1, toSun_ = -1, sunColor_ = -1;
};

}  // namespace engine

#pragma once

#include <epoxy/gl.h>

#include "engine/render/renderer.h"

namespace engine {

// Puts a finished scene, drawn into a texture, on the output in one
// full-screen pass with its edges smoothed, scaled to the output's size on
// the way (linear filtering) when the scene was drawn smaller.
class EdgeSmoothing {
 public:
  explicit EdgeSmoothing(ShaderDialect dialect);
  ~EdgeSmoothing();
  EdgeSmoothing(const EdgeSmoothing&) = delete;
  EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

  // Into the bound framebuffer, over its whole viewport; `texture` is the
  // viewport's size unless `scaledUp`. Leaves depth testing and blending off.
  void draw(GLuint texture, bool scaledUp, PassCounts& counts) const;

 private:
  GLuint program_ = 0, upscale_ = 0, vao_ = 0;
  GLuint nearest_ = 0;  // sampler: nearest texels, clamped, for the full-size pass
  GLint scene_ = -1, upscaleScene_ = -1;
};

}  // namespace engine

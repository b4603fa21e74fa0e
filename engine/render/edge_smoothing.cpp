/*
 * Draws a texture over the viewport with one of two programs built from the same shader sources,
 * the second with UPSCALE defined. The constructor creates the GL objects that draw() reuses and
 * the destructor deletes, so all three need the GL context current.
 */
#include "engine/render/edge_smoothing.h"

#include "engine/render/gl_resources.h"
#include "engine/render/render_shaders.h"

namespace engine {

EdgeSmoothing::EdgeSmoothing(ShaderDialect dialect) {
  program_ = buildProgram(dialect, shaders::screenVertex, shaders::smoothFragment, "edge smoothing");
  upscale_ = buildProgram(dialect, shaders::screenVertex, shaders::smoothFragment, "filtered upscale",
                          "#define UPSCALE 1\n");
  // A uniform the compiler dropped gives -1 here, which glUniform1i silently ignores.
  upscaleScene_ = glGetUniformLocation(upscale_, "uScene");
  scene_ = glGetUniformLocation(program_, "uScene");
  glGenSamplers(1, &nearest_);
  glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenVertexArrays(1, &vao_);  // no attributes: the corners come from the vertex index
}

EdgeSmoothing::~EdgeSmoothing() {
  if (program_) glDeleteProgram(program_);
  if (upscale_) glDeleteProgram(upscale_);
  if (nearest_) glDeleteSamplers(1, &nearest_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void EdgeSmoothing::draw(GLuint texture, bool scaledUp, PassCounts& counts) const {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (scaledUp) {
    glUseProgram(upscale_);
    glUniform1i(upscaleScene_, 0);
  } else {
    glUseProgram(program_);
    glUniform1i(scene_, 0);
    // A bound sampler overrides the texture's own filter and wrap settings; the upscale branch
    // binds none, so there the texture's own filtering applies.
    glBindSampler(0, nearest_);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(vao_);
  // One triangle covers the whole viewport, hence three vertices and a single triangle counted
  // below.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindSampler(0, 0);  // the texture's own filtering again
  ++counts.draws;
  ++counts.triangles;
  ++counts.programSwitches;
}

}  // namespace engine

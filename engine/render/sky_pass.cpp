/*
 * Paints the sky behind a finished scene with one three-vertex draw and no vertex buffer. The
 * constructor builds the program and looks up its uniforms once; each draw sends a SkyView through
 * them. All of it needs the GL context current, and the opaque scene's depth must already be in
 * the bound framebuffer.
 */
#include "engine/render/sky_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl_resources.h"
#include "engine/render/render_shaders.h"

namespace engine {

SkyPass::SkyPass(ShaderDialect dialect) {
  program_ = buildProgram(dialect, shaders::skyVertex, shaders::skyFragment, "sky");
  forward_ = glGetUniformLocation(program_, "uForward");
  right_ = glGetUniformLocation(program_, "uRight");
  up_ = glGetUniformLocation(program_, "uUp");
  horizon_ = glGetUniformLocation(program_, "uHorizon");
  zenith_ = glGetUniformLocation(program_, "uZenith");
  toSun_ = glGetUniformLocation(program_, "uToSun");
  sunColor_ = glGetUniformLocation(program_, "uSunColor");
  glGenVertexArrays(1, &vao_);  // no attributes: the corners come from the vertex index
}

SkyPass::~SkyPass() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void SkyPass::draw(const SkyView& view, PassCounts& counts) const {
  glEnable(GL_DEPTH_TEST);
  // The triangle lies at the far plane, equal to the cleared depth, so a less-than test would
  // reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glUniform3fv(forward_, 1, glm::value_ptr(view.forward));
  glUniform3fv(right_, 1, glm::value_ptr(view.right));
  glUniform3fv(up_, 1, glm::value_ptr(view.up));
  glUniform3fv(horizon_, 1, glm::value_ptr(view.horizon));
  glUniform3fv(zenith_, 1, glm::value_ptr(view.zenith));
  glUniform3fv(toSun_, 1, glm::value_ptr(view.toSun));
  glUniform3fv(sunColor_, 1, glm::value_ptr(view.sunColor));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Depth clears obey this mask too: left off, a later clear would keep stale depths.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  ++counts.draws;
  ++counts.triangles;
  ++counts.programSwitches;
}

}  // namespace engine

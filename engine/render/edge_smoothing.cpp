#include "engine/render/edge_smoothing.h"

#include "engine/render/gl_resources.h"
#include "engine/render/render_shaders.h"

namespace engine {

EdgeSmoothing::EdgeSmoothing(ShaderDialect dialect) {
  program_ = buildProgram(dialect, shaders::screenVertex, shaders::smoothFragment, "edge smoothing");
  upscale_ = buildProgram(dialect, shaders::screenVertex, shaders::smoothFragment, "filtered upscale",
                          "#define UPSCALE 1\n");
  upscaleScene_ = glGetUniformLocation(upscale_, "uScene");
  scene_ = glGetUniformLocation(program_, "uScene");
  glGenVertexArrays(1, &vao_);  // no attributes: the corners come from the vertex index
}

EdgeSmoothing::~EdgeSmoothing() {
  if (program_) glDeleteProgram(program_);
  if (upscale_) glDeleteProgram(upscale_);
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
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++counts.draws;
  ++counts.triangles;
  ++counts.programSwitches;
}

}  // namespace engine

#pragma once

// The floor of a lit frame on this renderer: one full-screen pass of the
// cheapest pixel the game's lit shader can be — a surface texture read
// (the ground's, filtered as the game filters it), one sun shadow-map
// look-up, and the same interpolated values (texture position, ambient and
// sun colours, emission and fog, shadow-map position) — over a cleared
// colour and depth buffer. Render benchmarks draw it beside the game's
// frame so the ratio of the two comes from one run.

#include <epoxy/gl.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/render/gl_resources.h"
#include "engine/render/texture_cache.h"

class FloorPass {
 public:
  // Needs a current context; `contentDir` holds the ground texture.
  explicit FloorPass(const std::filesystem::path& contentDir) : textures_(contentDir) {
    program_ = engine::buildProgram(engine::ShaderDialect::desktop, kVertex, kFragment, "floor pass");
    texture_ = textures_.textureFor("textures/grass.png", nullptr);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Two triangles over the screen, in clip space.
    const std::array<float, 12> corners{-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    makeShadowMap();
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 1);
    glUniform1i(glGetUniformLocation(program_, "uShadowMap"), 0);
  }
  ~FloorPass() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
  }
  FloorPass(const FloorPass&) = delete;
  FloorPass& operator=(const FloorPass&) = delete;

  bool ready() const { return texture_ != 0; }

  // Draws the pass into the window's framebuffer at width x height.
  void draw(int width, int height) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.55f, 0.7f, 0.88f, 1);
    glClearDepthf(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
  }

 private:
  // A 512-texel 16-bit depth map, as the game's sun map, half of it covered.
  void makeShadowMap() {
    constexpr int size = 512;
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glViewport(0, 0, size, size);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, size, size / 2);
    glClearDepthf(0.3f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearDepthf(1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  static constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
out vec2 vUv;
out vec3 vBase;
out vec3 vSun;
out vec3 vAdded;
out vec3 vShadow;
void main() {
  vec2 at = aCorner * 0.5 + 0.5;
  vUv = at * vec2(16.0, 9.0);
  vBase = vec3(0.3, 0.32, 0.35) * (0.4 + 0.6 * at.y);
  vSun = vec3(0.8, 0.78, 0.7) * (0.6 + 0.4 * at.x);
  vAdded = vec3(0.05, 0.06, 0.07) * at.y;
  vShadow = vec3(at, 0.5);
  gl_Position = vec4(aCorner, 0.5, 1.0);
}
)";
  static constexpr const char* kFragment = R"(
in vec2 vUv;
in vec3 vBase;
in vec3 vSun;
in vec3 vAdded;
in vec3 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
void main() {
  float sun = texture(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.0008));
  fragColor = vec4((vBase + vSun * sun) * texture(uTexture, vUv).rgb + vAdded, 1.0);
}
)";

  engine::TextureCache textures_;
  GLuint program_ = 0, texture_ = 0, vao_ = 0, vbo_ = 0, shadowTexture_ = 0, shadowFbo_ = 0;
};

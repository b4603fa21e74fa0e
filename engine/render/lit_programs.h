#pragma once

#include <epoxy/gl.h>

#include <array>

#include "engine/core/math.h"
#include "engine/render/render_shaders.h"
#include "engine/render/renderer.h"

namespace engine {

// What the lit programs of one pass are given: the view, the lights, the
// sun's shadow map and the fog.
struct LitLighting {
  glm::mat4 viewProjection{1};
  Vec3 ambient{0};
  Vec3 toSun{0, 1, 0};
  Vec3 sunColor{0};
  glm::mat4 shadowMatrix{1};  // world to the shadow map's texture space
  float shadowOffset = 0;     // metres along the normal before the look-up
  int localCount = 0;
  std::array<glm::vec4, shaders::maxLocalLights> localPosition{}, localColor{}, localDirection{};
  Vec3 cameraPosition{0};
  Vec3 fogColor{0};
  float fogDensity = 0;
};

// One variant of the lit shader and its uniforms. Texture unit 0 holds the
// shadow map, unit 1 the surface texture.
struct LitProgram {
  GLuint program = 0;
  GLint model = -1, normalMatrix = -1, viewProjection = -1, ambient = -1, toSun = -1, sunColor = -1,
        shadowMatrix = -1, shadowOffset = -1, shadowMap = -1, localCount = -1, localPosition = -1,
        localColor = -1, localDirection = -1, cameraPosition = -1, fogColor = -1, fogDensity = -1,
        texture = -1, textureTransform = -1;

  // The program must be in use.
  void setLighting(const LitLighting& lighting) const;
  void setModel(const glm::mat4& model) const;
};

// The variants of the lit shader a renderer draws with. The scene's view
// has one for each combination of the sun's shadow look-up, local lights
// and a surface texture, chosen per draw; the top-down pictures have no
// shadows, local lights or fog, with or without a texture.
class LitPrograms {
 public:
  explicit LitPrograms(ShaderDialect dialect);
  ~LitPrograms();
  LitPrograms(const LitPrograms&) = delete;
  LitPrograms& operator=(const LitPrograms&) = delete;

  const LitProgram& view(bool shadows, bool localLights, bool textured) const {
    return view_[(shadows ? 1u : 0u) | (localLights ? 2u : 0u) | (textured ? 4u : 0u)];
  }
  const LitProgram& picture(bool textured) const { return picture_[textured ? 1 : 0]; }

 private:
  std::array<LitProgram, 8> view_{};
  std::array<LitProgram, 2> picture_{};
};

}  // namespace engine

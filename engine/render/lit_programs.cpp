/*
 * Compiles one lit shader source under different defines and sends the resulting programs their
 * uniforms. The constructor fills two tables of variants that the accessors later index, so both
 * must number the variants alike. A draw binds its program first, then calls setLighting for the
 * values of the pass and setModel for the object, since both write to whichever program is in use.
 */
#include "engine/render/lit_programs.h"

#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl_resources.h"

namespace engine {

namespace {

// Uniforms that a variant's defines compile out get location -1. OpenGL silently ignores writes
// there, so setLighting can send the full set to each variant.
LitProgram makeLit(ShaderDialect dialect, const std::string& defines, const char* name) {
  LitProgram l;
  l.program = buildProgram(dialect, shaders::litVertex, shaders::litFragment, name, defines);
  const auto at = [&](const char* uniform) { return glGetUniformLocation(l.program, uniform); };
  l.model = at("uModel");
  l.normalMatrix = at("uNormalMatrix");
  l.viewProjection = at("uViewProjection");
  l.ambient = at("uAmbient");
  l.toSun = at("uToSun");
  l.sunColor = at("uSunColor");
  l.shadowMatrix = at("uShadowMatrix");
  l.shadowOffset = at("uShadowOffset");
  l.shadowMap = at("uShadowMap");
  l.localCount = at("uLocalCount");
  l.localPosition = at("uLocalPosition");
  l.localColor = at("uLocalColor");
  l.localDirection = at("uLocalDirection");
  l.cameraPosition = at("uCameraPosition");
  l.fogColor = at("uFogColor");
  l.fogDensity = at("uFogDensity");
  l.texture = at("uTexture");
  l.textureTransform = at("uTextureTransform");
  return l;
}

// LOCAL_LIGHTS is both a switch and the fragment shader's loop bound, so 0 removes the loop
// altogether.
std::string definesOf(bool shadows, int localLights, bool textured, bool fog) {
  return "#define SHADOWS " + std::to_string(shadows ? 1 : 0) + "\n#define LOCAL_LIGHTS " +
         std::to_string(localLights) + "\n#define TEXTURED " + std::to_string(textured ? 1 : 0) +
         "\n#define FOG " + std::to_string(fog ? 1 : 0) + "\n";
}

}  // namespace

void LitProgram::setLighting(const LitLighting& l) const {
  glUniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(l.viewProjection));
  glUniform3fv(ambient, 1, glm::value_ptr(l.ambient));
  glUniform3fv(toSun, 1, glm::value_ptr(l.toSun));
  glUniform3fv(sunColor, 1, glm::value_ptr(l.sunColor));
  glUniformMatrix4fv(shadowMatrix, 1, GL_FALSE, glm::value_ptr(l.shadowMatrix));
  glUniform1f(shadowOffset, l.shadowOffset);
  glUniform1i(shadowMap, 0);
  glUniform1i(texture, 1);
  glUniform1i(localCount, l.localCount);
  // Whole arrays are sent; the shader's loop stops at localCount. The shader declares them with a
  // literal length of 4, so maxLocalLights must change together with it.
  glUniform4fv(localPosition, shaders::maxLocalLights, glm::value_ptr(l.localPosition[0]));
  glUniform4fv(localColor, shaders::maxLocalLights, glm::value_ptr(l.localColor[0]));
  glUniform4fv(localDirection, shaders::maxLocalLights, glm::value_ptr(l.localDirection[0]));
  glUniform3fv(cameraPosition, 1, glm::value_ptr(l.cameraPosition));
  glUniform3fv(fogColor, 1, glm::value_ptr(l.fogColor));
  glUniform1f(fogDensity, l.fogDensity);
  glUniform4f(textureTransform, 1, 1, 0, 0);
}

// The inverse transpose keeps normals perpendicular under uneven scale: scaling X by 2 scales a
// normal's x by 0.5. The matrix must be invertible, so no axis may have zero scale.
void LitProgram::setModel(const glm::mat4& m) const {
  const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(m)));
  glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(m));
  glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
}

LitPrograms::LitPrograms(ShaderDialect dialect) {
  // The bits must match those in view(): variant 5 (binary 101) has shadows and a texture but no
  // local lights.
  for (unsigned variant = 0; variant < view_.size(); ++variant)
    view_[variant] = makeLit(
        dialect, definesOf(variant & 1, variant & 2 ? shaders::maxLocalLights : 0, variant & 4, true), "lit");
  for (unsigned textured = 0; textured < picture_.size(); ++textured)
    picture_[textured] = makeLit(dialect, definesOf(false, 0, textured, false), "top-down picture");
}

LitPrograms::~LitPrograms() {
  for (const LitProgram& l : view_) glDeleteProgram(l.program);
  for (const LitProgram& l : picture_) glDeleteProgram(l.program);
}

}  // namespace engine

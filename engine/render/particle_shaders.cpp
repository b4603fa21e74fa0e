#include "engine/render/particle_shaders.h"

namespace engine::shaders {

// One instance a particle, four vertices a quad (a triangle strip made from
// gl_VertexID, so no vertex buffer). The quad faces the camera; a particle
// with a stretch is drawn long along it as the camera sees it (rain
// streaks). Light and fog are worked out per vertex, as the lit shaders do,
// so a pixel pays for two interpolated values only.
const char* const particleVertex = R"(
layout(location = 0) in vec4 aPositionSize;  // world position, metres across
layout(location = 1) in vec3 aStretch;       // world vector the particle is drawn long along
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraForward;
uniform vec3 uCameraPosition;
uniform vec3 uLight;  // what ambient light and sun give an unlit-facing particle
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) - 0.5;
  vec3 along = aStretch - uCameraForward * dot(aStretch, uCameraForward);
  float stretched = length(along);
  vec3 up = uCameraUp;
  vec3 right = uCameraRight;
  if (stretched > 0.0001) {
    up = along / stretched;
    right = normalize(cross(up, uCameraForward));
  }
  float size = aPositionSize.w;
  vec3 world = aPositionSize.xyz + right * (corner.x * size) + up * (corner.y * (size + stretched));
  vec3 color = aColor.rgb * uLight;
#if FOG
  float d = length(world - uCameraPosition) * uFogDensity;
  color = mix(uFogColor, color, exp(-d * d));
#endif
  vCorner = corner;
  vColor = vec4(color, aColor.a);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// A soft round spot: full at the centre, nothing at the quad's edge.
const char* const particleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float edge = clamp(1.0 - 4.0 * dot(vCorner, vCorner), 0.0, 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

}  // namespace engine::shaders

#include "engine/render/render_shaders.h"

namespace engine::shaders {

std::string withVersion(ShaderDialect dialect, const char* body, const std::string& defines) {
  const char* header = dialect == ShaderDialect::desktop
                           ? "#version 330 core\n"
                           : "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
  return std::string(header) + defines + body;
}

// Colour and emission come with each vertex (batched meshes of many
// surfaces share a draw). The sun, the ambient light, the fog and the
// shadow-map position are worked out per vertex and folded into as few
// values as a pixel needs: on a software rasteriser every pixel pays for
// each interpolated value and each texture look-up.
const char* const litVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aColor;
layout(location = 4) in vec3 aEmission;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uTextureTransform;  // scale xy, offset zw
uniform vec3 uAmbient;
uniform vec3 uToSun;        // unit vector towards the sun
uniform vec3 uSunColor;     // colour times intensity; black without a sun
uniform mat4 uShadowMatrix; // world to shadow-map texture space
uniform float uShadowOffset;  // world metres along the normal before the look-up
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec2 vUv;
out vec3 vBase;    // colour lit by the ambient light, through the fog
out vec3 vSun;     // colour lit by the sun where it is not shadowed, through the fog
out vec3 vAdded;   // emission through the fog, plus the fog's own colour
out vec3 vShadow;  // shadow-map position and depth
#if LOCAL_LIGHTS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAlbedo;  // colour through the fog, for the local lights
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
#if FOG
  float d = length(world.xyz - uCameraPosition) * uFogDensity;
  float clear = exp(-d * d);  // 1 no fog .. 0 all fog
#else
  float clear = 1.0;
#endif
  vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
  vBase = aColor * uAmbient * (0.8 + 0.2 * n.y) * clear;
  vSun = aColor * uSunColor * max(dot(n, uToSun), 0.0) * clear;
  vAdded = aEmission * clear + uFogColor * (1.0 - clear);
#if SHADOWS
  vec4 s = uShadowMatrix * vec4(world.xyz + n * uShadowOffset, 1.0);
  vShadow = s.xyz / s.w;
#else
  vShadow = vec3(0.0);
#endif
#if LOCAL_LIGHTS
  vWorld = world.xyz;
  vNormal = n;
  vAlbedo = aColor * clear;
#endif
  gl_Position = uViewProjection * world;
}
)";

const char* const litFragment = R"(
in vec2 vUv;
in vec3 vBase;
in vec3 vSun;
in vec3 vAdded;
in vec3 vShadow;
#if LOCAL_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
#endif
out vec4 fragColor;

uniform sampler2D uTexture;
uniform bool uTextured;
uniform sampler2DShadow uShadowMap;
uniform int uLocalCount;
uniform vec4 uLocalPosition[4];   // xyz, w: range
uniform vec4 uLocalColor[4];      // rgb colour times intensity
uniform vec4 uLocalDirection[4];  // xyz spot direction, w: cos of the half cone (-2 for a point light)

// One look-up: the map's linear compare filter blends the four nearest
// depth tests, which is soft enough and costs a quarter of four taps on a
// software rasteriser.
float sunVisibility() {
#if SHADOWS
  vec3 s = vShadow;
  if (s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0 || s.z > 1.0) return 1.0;
  return texture(uShadowMap, vec3(s.xy, s.z - 0.0008));
#else
  return 1.0;
#endif
}

void main() {
  vec3 lit = vBase;
  if (vSun.r + vSun.g + vSun.b > 0.0) lit += vSun * sunVisibility();
#if LOCAL_LIGHTS
  vec3 n = normalize(vNormal);
  for (int i = 0; i < LOCAL_LIGHTS; ++i) {
    if (i >= uLocalCount) break;
    vec3 toLight = uLocalPosition[i].xyz - vWorld;
    float distance = length(toLight);
    vec3 l = toLight / max(distance, 0.0001);
    float fade = clamp(1.0 - distance / uLocalPosition[i].w, 0.0, 1.0);
    float amount = fade * fade * max(dot(n, l), 0.0);
    float cosHalf = uLocalDirection[i].w;
    if (cosHalf > -1.5) {
      float along = dot(-l, uLocalDirection[i].xyz);
      amount *= smoothstep(cosHalf, mix(cosHalf, 1.0, 0.25), along);
    }
    lit += vAlbedo * uLocalColor[i].rgb * amount;
  }
#endif
  vec3 color = uTextured ? lit * texture(uTexture, vUv).rgb : lit;
  fragColor = vec4(color + vAdded, 1.0);
}
)";

const char* const depthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModelLightProjection;
void main() { gl_Position = uModelLightProjection * vec4(aPosition, 1.0); }
)";

const char* const depthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* const interfaceVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out float vTextured;
void main() {
  vUv = aUv;
  vColor = aColor;
  vTextured = aTextured;
  vec2 ndc = vec2(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

const char* const interfaceFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vTextured;
uniform sampler2D uAtlas;  // font coverage
uniform sampler2D uImage;  // the batch's image texture
out vec4 fragColor;
void main() {
  if (vTextured > 1.5) {
    fragColor = vColor * texture(uImage, vUv);
  } else {
    float coverage = vTextured > 0.5 ? texture(uAtlas, vUv).r : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
  }
}
)";

}  // namespace engine::shaders

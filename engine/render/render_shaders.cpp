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
// shadow-map position are worked out per vertex; a fragment only looks up its texture and its shadow (and
// the local lights, which need the distance per pixel). On a software
// rasteriser the fragments are where the time goes.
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
uniform float uFogDensity;
out vec2 vUv;
out vec3 vColor;
out vec3 vEmission;
out vec3 vAmbient;  // light that shadows do not take away
out vec3 vSun;      // the sun's light where it is not shadowed
out vec3 vShadow;   // shadow-map position and depth
out float vFog;     // 1 clear .. 0 all fog
#if LOCAL_LIGHTS
out vec3 vWorld;
out vec3 vNormal;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
  vColor = aColor;
  vEmission = aEmission;
  vAmbient = uAmbient * (0.8 + 0.2 * n.y);
  vSun = uSunColor * max(dot(n, uToSun), 0.0);
  vec4 s = uShadowMatrix * vec4(world.xyz + n * uShadowOffset, 1.0);
  vShadow = s.xyz / s.w;
  float d = length(world.xyz - uCameraPosition) * uFogDensity;
  vFog = exp(-d * d);
#if LOCAL_LIGHTS
  vWorld = world.xyz;
  vNormal = n;
#endif
  gl_Position = uViewProjection * world;
}
)";

const char* const litFragment = R"(
in vec2 vUv;
in vec3 vColor;
in vec3 vEmission;
in vec3 vAmbient;
in vec3 vSun;
in vec3 vShadow;
in float vFog;
#if LOCAL_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
#endif
out vec4 fragColor;

uniform sampler2D uTexture;
uniform bool uTextured;
uniform sampler2DShadow uShadowMap;
uniform int uLocalCount;
uniform vec4 uLocalPosition[4];   // xyz, w: range
uniform vec4 uLocalColor[4];      // rgb colour times intensity
uniform vec4 uLocalDirection[4];  // xyz spot direction, w: cos of the half cone (-2 for a point light)
uniform vec3 uFogColor;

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
  vec3 light = vAmbient;
  if (vSun.r + vSun.g + vSun.b > 0.0) light += vSun * sunVisibility();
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
    light += uLocalColor[i].rgb * amount;
  }
#endif
  vec3 albedo = uTextured ? vColor * texture(uTexture, vUv).rgb : vColor;
  vec3 color = albedo * light + vEmission;
  fragColor = vec4(mix(uFogColor, color, vFog), 1.0);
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

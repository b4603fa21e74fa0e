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
// each interpolated value and each texture look-up. What a draw does not
// need is left out by its variant (SHADOWS, TEXTURED, LOCAL_LIGHTS, FOG)
// rather than skipped by a branch: such a rasteriser reads a texture behind
// an untaken branch or a false uniform all the same.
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
#if TEXTURED
out vec2 vUv;
#endif
out vec3 vBase;    // colour lit by the ambient light, through the fog
out vec3 vSun;     // colour lit by the sun where it is not shadowed, through the fog
out vec3 vAdded;   // emission through the fog, plus the fog's own colour
#if SHADOWS
out vec3 vShadow;  // shadow-map position and depth
#endif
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
#if TEXTURED
  vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
#endif
  vBase = aColor * uAmbient * (0.8 + 0.2 * n.y) * clear;
  vSun = aColor * uSunColor * max(dot(n, uToSun), 0.0) * clear;
  vAdded = aEmission * clear + uFogColor * (1.0 - clear);
#if SHADOWS
  vec4 s = uShadowMatrix * vec4(world.xyz + n * uShadowOffset, 1.0);
  vShadow = s.xyz / s.w;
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
#if TEXTURED
in vec2 vUv;
#endif
in vec3 vBase;
in vec3 vSun;
in vec3 vAdded;
#if SHADOWS
in vec3 vShadow;
#endif
#if LOCAL_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
#endif
out vec4 fragColor;

#if TEXTURED
uniform sampler2D uTexture;
#endif
#if SHADOWS
uniform sampler2DShadow uShadowMap;
#endif
uniform int uLocalCount;
uniform vec4 uLocalPosition[4];   // xyz, w: range
uniform vec4 uLocalColor[4];      // rgb colour times intensity
uniform vec4 uLocalDirection[4];  // xyz spot direction, w: cos of the half cone (-2 for a point light)

// The map's linear compare filter blends the four nearest depth tests a
// look-up; two look-ups half a texel either way along the diagonal soften
// the edge over about three texels, at half the cost of four taps.
float sunVisibility() {
#if SHADOWS
  vec3 s = vShadow;
  if (s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0 || s.z > 1.0) return 1.0;
  vec2 offset = 0.5 / vec2(textureSize(uShadowMap, 0));
  float z = s.z - 0.0008;
  return 0.5 * (texture(uShadowMap, vec3(s.xy - offset, z)) + texture(uShadowMap, vec3(s.xy + offset, z)));
#else
  return 1.0;
#endif
}

void main() {
  vec3 lit = vBase + vSun * sunVisibility();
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
#if TEXTURED
  lit *= texture(uTexture, vUv).rgb;
#endif
  fragColor = vec4(lit + vAdded, 1.0);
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

// The interface in three programs, one for each kind of pixel (IMAGE 0:
// plain colour; 1: font coverage multiplied into the alpha; 2: an image
// texture multiplied into the colour), so a panel reads no texture and a
// glyph or an image reads one.
const char* const interfaceVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
#if IMAGE
out vec2 vUv;
#endif
out vec4 vColor;
void main() {
#if IMAGE
  vUv = aUv;
#endif
  vColor = aColor;
  vec2 ndc = vec2(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

const char* const interfaceFragment = R"(
#if IMAGE
in vec2 vUv;
uniform sampler2D uImage;  // the font atlas or the batch's image
#endif
in vec4 vColor;
out vec4 fragColor;
void main() {
#if IMAGE == 1
  fragColor = vec4(vColor.rgb, vColor.a * texture(uImage, vUv).r);
#elif IMAGE == 2
  fragColor = vColor * texture(uImage, vUv);
#else
  fragColor = vColor;
#endif
}
)";

// A triangle over the whole screen from three vertices with no attributes,
// at the far plane (depth 1), with its clip-space corner in vCorner.
const char* const screenVertex = R"(
out vec2 vCorner;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vCorner = corner;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The sky, drawn over the pixels that nothing else has (the depth test at
// the far plane): the view ray, linear across the screen, is interpolated
// and only normalised per pixel; the colour runs from the horizon's to the
// zenith's with the ray's height, and the sun adds a disc with a soft rim
// and a glow around it.
const char* const skyVertex = R"(
uniform vec3 uForward;  // the view's direction through the screen centre
uniform vec3 uRight;    // towards the right edge, as long as the half width at unit distance
uniform vec3 uUp;       // towards the top edge, likewise
out vec3 vRay;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vRay = uForward + corner.x * uRight + corner.y * uUp;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

const char* const skyFragment = R"(
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uToSun;
uniform vec3 uSunColor;  // black while the sun is down
out vec4 fragColor;
void main() {
  vec3 ray = normalize(vRay);
  float height = clamp(ray.y, 0.0, 1.0);
  vec3 sky = mix(uHorizon, uZenith, sqrt(height));
  float toSun = max(dot(ray, uToSun), 0.0);
  float disc = smoothstep(0.99955, 0.99975, toSun);
  float glow = toSun * toSun;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  glow *= glow;  // the 32nd power: a halo some twenty degrees wide
  fragColor = vec4(sky + uSunColor * (disc + 0.25 * glow), 1.0);
}
)";

// The finished scene onto the output with its edges smoothed, in few
// look-ups (each costs a software rasteriser about a millisecond over a
// 1280x720 frame): the pixel's texel and the four beside it, unfiltered
// (EdgeSmoothing binds a nearest sampler: the cheapest look-up there). Their
// luma gives the slope of the picture; square to it runs the edge, and the
// pixel is blended towards the mean of its neighbours either side along it,
// by a fraction of a texel each way, stretched along edges that are nearly
// level or upright (whose steps are long). The blend is what two
// filtered look-ups that far either way along the edge would average, with
// the diagonal texel taken as lying in the plane of the other three, so no
// more look-ups are needed. Flat areas have no slope and come out as they
// were. UPSCALE is the reduced scene scaled up with one filtered look-up.
const char* const smoothFragment = R"(
in vec2 vCorner;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
#ifdef UPSCALE
  fragColor = vec4(texture(uScene, vCorner * 0.5 + 0.5).rgb, 1.0);
#else
  // Nearest texels, the edge repeating past it.
  vec2 uv = vCorner * 0.5 + 0.5;
  vec3 c = textureLod(uScene, uv, 0.0).rgb;
  vec3 n = textureLodOffset(uScene, uv, 0.0, ivec2(0, 1)).rgb;
  vec3 s = textureLodOffset(uScene, uv, 0.0, ivec2(0, -1)).rgb;
  vec3 e = textureLodOffset(uScene, uv, 0.0, ivec2(1, 0)).rgb;
  vec3 w = textureLodOffset(uScene, uv, 0.0, ivec2(-1, 0)).rgb;
  vec4 luma = vec3(0.299, 0.587, 0.114) * mat4x3(n, s, e, w);
  vec2 along = vec2(luma.x - luma.y, luma.w - luma.z);  // square to the slope
  float damp = max(dot(luma, vec4(0.03125)), 0.0078125);
  along *= 1.0 / (min(abs(along.x), abs(along.y)) + damp);
  vec2 reach = abs(clamp(along, -3.0, 3.0)) * 0.333;  // texels either way, across and up
  fragColor = vec4(c + reach.x * (0.5 * (e + w) - c) + reach.y * (0.5 * (n + s) - c), 1.0);
#endif
}
)";

}  // namespace engine::shaders

#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// A colour's red, green and blue, without its alpha.
inline Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// The colour a fraction `t` of the way from `a` to `b`, alpha included.
inline Color mixColors(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Euler angles in degrees, Y up, X right, Z forward. The rotation applies the
// angle about Z first, then about X, then about Y. A positive angle about X
// turns +Z towards -Y, about Y turns +Z towards +X, about Z turns +X towards +Y.
Quat quatFromEuler(Vec3 degrees);
// The inverse of quatFromEuler, each angle reported in [0, 360).
Vec3 eulerFromQuat(Quat rotation);
// The angle in degrees between two orientations.
float angleBetween(Quat a, Quat b);

}  // namespace engine

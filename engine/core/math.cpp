#include "engine/core/math.h"

#include <cmath>

namespace engine {
namespace {

float wrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // fmod of a value just below zero can round up to exactly 360.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quat quatFromEuler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat aboutX = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat aboutY = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat aboutZ = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(aboutY * aboutX * aboutZ);
}

Vec3 eulerFromQuat(Quat rotation) {
  // With M = Ry * Rx * Rz: m[1][2] = -sin x, m[0][2] = sin y cos x,
  // m[2][2] = cos y cos x, m[1][0] = cos x sin z, m[1][1] = cos x cos z
  // (row, column). glm stores matrices by column, hence the swapped indices.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y = 0;
  float z = 0;
  if (std::abs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: only y + z (or y - z) is defined; put it all in y.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

float angleBetween(Quat a, Quat b) {
  // atan2 of the relative rotation stays precise for tiny angles, where acos
  // of a dot product near 1 would round to zero.
  const glm::dquat q = glm::conjugate(glm::dquat(glm::normalize(a))) * glm::dquat(glm::normalize(b));
  const double sine = glm::length(glm::dvec3(q.x, q.y, q.z));
  return static_cast<float>(glm::degrees(2.0 * std::atan2(sine, std::abs(q.w))));
}

}  // namespace engine

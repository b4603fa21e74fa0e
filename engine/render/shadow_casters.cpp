#include "engine/render/shadow_casters.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

void ShadowCasters::clear(const glm::mat4& lightViewProjection) {
  light_ = lightViewProjection;
  casters_.clear();
}

void ShadowCasters::add(std::uint64_t meshRevision, const glm::mat4& model, float reach) {
  casters_.push_back({meshRevision, model, reach});
}

namespace {

// The most any point within `reach` of the origin moves between two poses:
// the move of the origin plus that of each axis times the reach.
float largestMove(const glm::mat4& a, const glm::mat4& b, float reach) {
  const glm::mat4 d = a - b;
  return glm::length(Vec3(d[3])) +
         reach * (glm::length(Vec3(d[0])) + glm::length(Vec3(d[1])) + glm::length(Vec3(d[2])));
}

bool nearlyEqual(const glm::mat4& a, const glm::mat4& b) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      if (std::abs(a[column][row] - b[column][row]) > 1e-6f * std::max(1.0f, std::abs(b[column][row])))
        return false;
  return true;
}

}  // namespace

bool ShadowCasters::sameAs(const ShadowCasters& other) const {
  return nearlyEqual(light_, other.light_) &&
         std::equal(casters_.begin(), casters_.end(), other.casters_.begin(), other.casters_.end(),
                    [](const Caster& a, const Caster& b) {
                      return a.mesh == b.mesh && largestMove(a.model, b.model, a.reach) <= kStill;
                    });
}

void ShadowCasters::swap(ShadowCasters& other) noexcept {
  std::swap(light_, other.light_);
  casters_.swap(other.casters_);
}

}  // namespace engine

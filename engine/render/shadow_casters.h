#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// What a sun map is drawn from: the light's view and box (its
// view-projection) and each caster inside the box, as its mesh's revision
// (GpuMesh::revision) and its pose, in the order they were drawn. Two sets
// that are the same draw the same map, so a map drawn from one still serves
// the other and need not be drawn again. A caster that came, went, changed
// its mesh or moved any point of it by more than kStill makes the map out
// of date; less than that is the rounding noise of a body at rest (a
// millionth of a metre from frame to frame), far below a map texel. As a
// frame is compared with the set its map was drawn from, such drift adds
// up until it counts. The light's view must be the same to within rounding.
// Cleared every frame; the storage is kept, so a steady scene costs no
// allocation.
class ShadowCasters {
 public:
  void clear(const glm::mat4& lightViewProjection);
  // `reach`: how far the mesh's points lie from its origin, in its own units.
  void add(std::uint64_t meshRevision, const glm::mat4& model, float reach);

  // How far, in metres, a caster's point may have moved and still count as still.
  static constexpr float kStill = 0.0005f;

  bool sameAs(const ShadowCasters& other) const;

  // Exchanges contents (and storage) with another set.
  void swap(ShadowCasters& other) noexcept;

  std::size_t size() const { return casters_.size(); }

 private:
  struct Caster {
    std::uint64_t mesh = 0;
    glm::mat4 model{1};
    float reach = 0;
  };

  glm::mat4 light_{1};
  std::vector<Caster> casters_;
};

}  // namespace engine

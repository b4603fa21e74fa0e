#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace engine {

// A corner of a batched triangle, in world space, carrying its surface's
// colour and emission so that surfaces of many colours share one draw.
struct BatchVertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};  // with the texture's scale and offset applied
  Vec3 color{1};
  Vec3 emission{0};
};

// The small meshes of one frame gathered into a few large ones: one for each
// texture (0: untextured) and one of positions alone for the shadow map.
// A software rasteriser spends far more on each draw than on each vertex, so
// a scene of hundreds of parts costs a handful of draws. Cleared every frame;
// the storage is kept, so a steady scene costs no allocation.
class FrameBatches {
 public:
  struct Batch {
    unsigned texture = 0;
    std::vector<BatchVertex> vertices;
    std::vector<std::uint32_t> indices;
  };

  void clear();
  // Appends a mesh moved by `model`; `textureTransform` is scale (xy) and offset (zw).
  void add(const MeshData& mesh, const glm::mat4& model, unsigned texture, glm::vec4 textureTransform,
           Vec3 color, Vec3 emission);
  // Appends a mesh's triangles to the shadow casters.
  void addCaster(const MeshData& mesh, const glm::mat4& model);

  // Batches in the order their textures first came; empty ones are skipped
  // by whoever draws them.
  const std::vector<Batch>& batches() const { return batches_; }
  const std::vector<Vec3>& casterPositions() const { return casterPositions_; }
  const std::vector<std::uint32_t>& casterIndices() const { return casterIndices_; }

 private:
  Batch& batchFor(unsigned texture);

  std::vector<Batch> batches_;
  std::size_t used_ = 0;  // batches_ in use this frame
  std::vector<Vec3> casterPositions_;
  std::vector<std::uint32_t> casterIndices_;
};

}  // namespace engine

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

// Which triangles of a mesh need the sun's shadow-map look-up: all of them,
// none (the mesh lies outside the map, or nothing is shadowed), or those
// with a corner facing the sun (`toSun`); a triangle facing away at every
// corner gets no sunlight, so its shadow does not show.
struct ShadowLookup {
  enum Kind { all, none, facingSun };
  Kind kind = all;
  Vec3 toSun{0};
};

// The small meshes of one frame gathered into a few large ones: one for each
// texture (0: untextured) and reach of local lights, and one of positions
// alone for the shadow map.
// A texture's triangles come in two lists over the same vertices, those
// that need the shadow look-up and those that do not, so each can be drawn
// by a program that does exactly that much.
// A software rasteriser spends far more on each draw than on each vertex, so
// a scene of hundreds of parts costs a handful of draws. Cleared every frame;
// the storage is kept, so a steady scene costs no allocation.
class FrameBatches {
 public:
  struct Batch {
    unsigned texture = 0;
    bool localLights = false;  // its meshes are within reach of a point or spot light
    std::vector<BatchVertex> vertices;
    std::vector<std::uint32_t> indices;            // triangles needing the shadow look-up
    std::vector<std::uint32_t> unshadowedIndices;  // and the others

    bool empty() const { return indices.empty() && unshadowedIndices.empty(); }
  };

  void clear();
  // Appends a mesh moved by `model`; `textureTransform` is scale (xy) and
  // offset (zw). Meshes within reach of a local light go into batches of
  // their own, so only their pixels pay for those lights.
  void add(const MeshData& mesh, const glm::mat4& model, unsigned texture, glm::vec4 textureTransform,
           Vec3 color, Vec3 emission, ShadowLookup shadow = {}, bool localLights = false);
  // Appends a mesh's triangles to the shadow casters.
  void addCaster(const MeshData& mesh, const glm::mat4& model);

  // Batches in the order their textures first came; empty ones are skipped
  // by whoever draws them.
  const std::vector<Batch>& batches() const { return batches_; }
  const std::vector<Vec3>& casterPositions() const { return casterPositions_; }
  const std::vector<std::uint32_t>& casterIndices() const { return casterIndices_; }

 private:
  Batch& batchFor(unsigned texture, bool localLights);

  std::vector<Batch> batches_;
  std::size_t used_ = 0;  // batches_ in use this frame
  std::vector<Vec3> casterPositions_;
  std::vector<std::uint32_t> casterIndices_;
};

}  // namespace engine

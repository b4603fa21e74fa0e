/*
 * Merges a frame's meshes into one vertex list per pair of texture and local-light flag, already
 * transformed by their model matrices. Each batch splits its triangles into two index lists by
 * shadow lookup, while casters gather in a separate list of positions. clear() must run between
 * frames, or the old geometry stays in.
 */
#include "engine/render/frame_batches.h"

namespace engine {

void FrameBatches::clear() {
  for (std::size_t i = 0; i < used_; ++i) {
    batches_[i].vertices.clear();
    batches_[i].indices.clear();
    batches_[i].unshadowedIndices.clear();
  }
  // The emptied batches stay in batches_, so batchFor() can hand them out again with their
  // buffers.
  used_ = 0;
  casterPositions_.clear();
  casterIndices_.clear();
}

FrameBatches::Batch& FrameBatches::batchFor(unsigned texture, bool localLights) {
  // Stops at used_ because later entries may still carry the texture and flag of an earlier frame.
  for (std::size_t i = 0; i < used_; ++i)
    if (batches_[i].texture == texture && batches_[i].localLights == localLights) return batches_[i];
  if (used_ == batches_.size()) batches_.emplace_back();
  Batch& batch = batches_[used_++];
  batch.texture = texture;
  batch.localLights = localLights;
  return batch;
}

void FrameBatches::add(const MeshData& mesh, const glm::mat4& model, unsigned texture,
                       glm::vec4 textureTransform, Vec3 color, Vec3 emission, ShadowLookup shadow,
                       bool localLights) {
  Batch& batch = batchFor(texture, localLights);
  // Taken before the mesh's vertices are appended: with 24 already in the batch, mesh index 2
  // becomes 26.
  const auto base = static_cast<std::uint32_t>(batch.vertices.size());
  // The inverse transpose keeps normals perpendicular to their surface under non-uniform scaling,
  // but does not keep them unit length.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  const Vec2 scale(textureTransform.x, textureTransform.y), offset(textureTransform.z, textureTransform.w);
  for (const MeshData::Vertex& v : mesh.vertices) {
    BatchVertex& out = batch.vertices.emplace_back();
    out.position = Vec3(model * glm::vec4(v.position, 1));
    out.normal = normalMatrix * v.normal;
    out.uv = v.uv * scale + offset;
    out.color = color;
    out.emission = emission;
  }
  const auto& indices = mesh.indices;
  if (shadow.kind != ShadowLookup::facingSun) {
    auto& to = shadow.kind == ShadowLookup::all ? batch.indices : batch.unshadowedIndices;
    for (const std::uint32_t index : indices) to.push_back(base + index);
    return;
  }
  // A corner lit this faintly gains less than a step of an 8-bit colour
  // from the sun, so its shadow cannot show (edge-on faces, rounding).
  constexpr float kFaint = 1e-4f;
  const auto lit = [&](std::uint32_t index) {
    const Vec3 normal = batch.vertices[base + index].normal;  // scaled with the mesh
    // Scaling the threshold by the length avoids normalising: a normal of length 2 must exceed
    // 2e-4. A zero normal gives 0 > 0 and counts as unlit.
    return glm::dot(normal, shadow.toSun) > kFaint * glm::length(normal);
  };
  // One lit corner sends the whole triangle to the shadowed list, since its three indices must
  // stay together.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const bool facing = lit(indices[i]) || lit(indices[i + 1]) || lit(indices[i + 2]);
    auto& to = facing ? batch.indices : batch.unshadowedIndices;
    to.push_back(base + indices[i]);
    to.push_back(base + indices[i + 1]);
    to.push_back(base + indices[i + 2]);
  }
}

void FrameBatches::addCaster(const MeshData& mesh, const glm::mat4& model) {
  // Casters number their vertices apart from the batches, so this base counts caster positions
  // only.
  const auto base = static_cast<std::uint32_t>(casterPositions_.size());
  for (const MeshData::Vertex& v : mesh.vertices)
    casterPositions_.push_back(Vec3(model * glm::vec4(v.position, 1)));
  for (const std::uint32_t index : mesh.indices) casterIndices_.push_back(base + index);
}

}  // namespace engine

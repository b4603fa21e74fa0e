#include "engine/render/frame_batches.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// Meshes land in one batch a texture, moved into the world, their texture
// coordinates scaled and shifted, their indices pointing at their own
// vertices; casters collect positions alone.
TEST(FrameBatches, GroupsMeshesByTextureInWorldSpace) {
  const MeshData box = makeBoxMesh();
  FrameBatches batches;
  const glm::mat4 moved = glm::translate(glm::mat4(1), Vec3(10, 0, 0));
  const glm::mat4 turned = glm::rotate(glm::mat4(1), glm::radians(90.0f), Vec3(0, 1, 0));
  batches.add(box, moved, 0, {1, 1, 0, 0}, Vec3(1, 0, 0), Vec3(0));
  batches.add(box, turned, 7, {2, 3, 0.5f, 0}, Vec3(0, 1, 0), Vec3(0.5f));
  batches.add(box, glm::mat4(1), 0, {1, 1, 0, 0}, Vec3(0, 0, 1), Vec3(0));
  batches.addCaster(box, moved);

  const auto& all = batches.batches();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].texture, 0u);
  EXPECT_EQ(all[1].texture, 7u);
  ASSERT_EQ(all[0].vertices.size(), 2 * box.vertices.size());
  ASSERT_EQ(all[0].indices.size(), 2 * box.indices.size());
  EXPECT_EQ(all[0].vertices[0].position, box.vertices[0].position + Vec3(10, 0, 0));
  EXPECT_EQ(all[0].vertices[0].color, Vec3(1, 0, 0));
  EXPECT_EQ(all[0].vertices.back().color, Vec3(0, 0, 1));
  EXPECT_EQ(all[0].indices[box.indices.size()], box.indices[0] + box.vertices.size());

  // Normals turn with the mesh; texture coordinates take scale then offset.
  const BatchVertex& v = all[1].vertices[0];  // the +Z face turns to +X
  EXPECT_NEAR(v.normal.x, 1, 1e-5f);
  EXPECT_NEAR(v.normal.z, 0, 1e-5f);
  EXPECT_EQ(v.uv, box.vertices[0].uv * Vec2(2, 3) + Vec2(0.5f, 0));
  EXPECT_EQ(v.emission, Vec3(0.5f));

  ASSERT_EQ(batches.casterPositions().size(), box.vertices.size());
  EXPECT_EQ(batches.casterPositions()[0], box.vertices[0].position + Vec3(10, 0, 0));
  EXPECT_EQ(batches.casterIndices(), box.indices);
}

// A new frame starts empty and keeps the textures' batches in their new order.
TEST(FrameBatches, ClearStartsAnEmptyFrame) {
  const MeshData box = makeBoxMesh();
  FrameBatches batches;
  batches.add(box, glm::mat4(1), 3, {1, 1, 0, 0}, Vec3(1), Vec3(0));
  batches.addCaster(box, glm::mat4(1));
  batches.clear();
  EXPECT_TRUE(batches.casterPositions().empty());
  for (const auto& batch : batches.batches()) EXPECT_TRUE(batch.indices.empty());
  batches.add(box, glm::mat4(1), 5, {1, 1, 0, 0}, Vec3(1), Vec3(0));
  ASSERT_FALSE(batches.batches().empty());
  EXPECT_EQ(batches.batches()[0].texture, 5u);
  EXPECT_EQ(batches.batches()[0].indices, box.indices);
}

// A mesh's triangles go to the shadow look-up's list or the other: all,
// none, or those with a corner facing the sun (the box's top alone under a
// sun overhead; its sides, edge-on to the sun, get no sunlight either).
TEST(FrameBatches, SplitsTrianglesByTheirNeedOfTheShadowLookUp) {
  const MeshData box = makeBoxMesh();
  const std::size_t triangles = box.indices.size() / 3;
  const glm::mat4 upsideDown = glm::rotate(glm::mat4(1), glm::radians(180.0f), Vec3(1, 0, 0));
  struct Case {
    const char* name;
    ShadowLookup lookup;
    glm::mat4 model;
    std::size_t shadowed;  // triangles
  };
  const Case cases[] = {
      {"all", {}, glm::mat4(1), triangles},
      {"none", {ShadowLookup::none}, glm::mat4(1), 0},
      {"sun overhead", {ShadowLookup::facingSun, Vec3(0, 1, 0)}, glm::mat4(1), 2},
      {"sun overhead, the box turned over", {ShadowLookup::facingSun, Vec3(0, 1, 0)}, upsideDown, 2},
      {"low sun from a corner", {ShadowLookup::facingSun, glm::normalize(Vec3(1, 0.2f, 1))}, glm::mat4(1), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameBatches batches;
    batches.add(box, c.model, 0, {1, 1, 0, 0}, Vec3(1), Vec3(0), c.lookup);
    const FrameBatches::Batch& batch = batches.batches().at(0);
    EXPECT_EQ(batch.indices.size(), 3 * c.shadowed);
    EXPECT_EQ(batch.indices.size() + batch.unshadowedIndices.size(), box.indices.size());
    for (std::size_t i = 0; i < batch.indices.size(); ++i)  // the sunlit corners' triangles
      if (c.lookup.kind == ShadowLookup::facingSun && i % 3 == 0) {
        const float facing =
            std::max({glm::dot(batch.vertices[batch.indices[i]].normal, c.lookup.toSun),
                      glm::dot(batch.vertices[batch.indices[i + 1]].normal, c.lookup.toSun),
                      glm::dot(batch.vertices[batch.indices[i + 2]].normal, c.lookup.toSun)});
        EXPECT_GT(facing, 0);
      }
  }
}

}  // namespace
}  // namespace engine

/*
 * Builds the renderer's shapes as indexed triangle lists on the CPU. The helpers append a quad, a
 * surface of revolution or a disc to a mesh, counting indices from the vertices already there, so
 * a shape can be put together from several parts. Each finished shape then has its bounds
 * computed, which must come after its last vertex. Box, cylinder, sphere, capsule and plane are
 * unit shapes to be scaled later, while a height field is built at its collider's real size.
 * Triangles are wound the same way relative to their outward normal in all of them, so a new shape
 * must follow suit.
 */
#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/collider.h"

namespace engine {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The four corners are new vertices with one shared normal; reusing a neighbouring face's vertices
// would blend the normals and round off the edge.
void addQuad(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  // a..d run clockwise from the bottom-left corner seen from outside.
  const Vec2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const Vec3 corners[] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) mesh.vertices.push_back({corners[i], normal, uvs[i]});
  // Counter-clockwise seen from outside (screen x right, y up): the front faces.
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution about Y: ring r at (radius, height) profile[r] with
// the normal (outwards, up) normals[r]. The texture wraps once around (u) and
// runs once from the first ring to the last (v).
void addRevolved(MeshData& mesh, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals,
                 int segments) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  const int rings = static_cast<int>(profile.size());
  for (int r = 0; r < rings; ++r) {
    // Runs one step past the last segment: the closing column lies on the first but needs u = 1
    // instead of 0, or the texture would run backwards across the last segment.
    for (int s = 0; s <= segments; ++s) {
      const float angle = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
      const float cx = std::sin(angle), cz = std::cos(angle);
      const Vec3 position(profile[r].x * cx, profile[r].y, profile[r].x * cz);
      const Vec3 normal(normals[r].x * cx, normals[r].y, normals[r].x * cz);
      // v advances evenly by ring, not by distance along the profile, so a long straight part gets
      // no more of the texture than a narrow band of a cap.
      const Vec2 uv(static_cast<float>(s) / static_cast<float>(segments),
                    static_cast<float>(r) / static_cast<float>(std::max(rings - 1, 1)));
      mesh.vertices.push_back({position, glm::normalize(normal), uv});
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  // Joins each ring to the next with two triangles a segment. At a pole the ring shrinks to a
  // point and one of the two has no area, which draws nothing.
  for (int r = 0; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
      const std::uint32_t b = a + stride;
      mesh.indices.insert(mesh.indices.end(), {a, b + 1, a + 1, a, b, b + 1});
    }
  }
}

// A fan around a centre vertex. It has its own rim vertices with a flat normal, so the edge to a
// cylinder's side stays sharp. The texture is cut as a circle of radius 0.5 around (0.5, 0.5).
void addDisc(MeshData& mesh, float y, float radius, bool up, int segments) {
  const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
  const Vec3 normal(0, up ? 1.0f : -1.0f, 0);
  mesh.vertices.push_back({Vec3(0, y, 0), normal, Vec2(0.5f)});
  for (int s = 0; s <= segments; ++s) {
    const float angle = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
    const float x = std::sin(angle), z = std::cos(angle);
    mesh.vertices.push_back(
        {Vec3(radius * x, y, radius * z), normal, Vec2(0.5f + x * 0.5f, 0.5f + z * 0.5f)});
  }
  for (int s = 0; s < segments; ++s) {
    const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s);
    // The rim runs the same way round for both caps, so the order is swapped for one of them to
    // keep both facing outwards.
    if (up)
      mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
    else
      mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
  }
}

}  // namespace

// The sphere around the axis-aligned box of the vertices: it holds them all but need not be the
// tightest. A unit box and a sphere of diameter 1 both get radius 0.866. An empty mesh keeps the
// bounds it had.
void MeshData::computeBounds() {
  if (vertices.empty()) return;
  Vec3 low = vertices[0].position, high = low;
  for (const auto& v : vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  boundsCenter = (low + high) * 0.5f;
  boundsRadius = glm::length(high - low) * 0.5f;
}

MeshData makeBoxMesh() {
  MeshData mesh;
  const float h = 0.5f;
  // Each face's corners clockwise seen from outside.
  addQuad(mesh, {-h, -h, h}, {-h, h, h}, {h, h, h}, {h, -h, h}, {0, 0, 1});       // +Z
  addQuad(mesh, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {-h, -h, -h}, {0, 0, -1});  // -Z
  addQuad(mesh, {h, -h, h}, {h, h, h}, {h, h, -h}, {h, -h, -h}, {1, 0, 0});       // +X
  addQuad(mesh, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h}, {-1, 0, 0});  // -X
  addQuad(mesh, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});       // +Y
  addQuad(mesh, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});  // -Y
  mesh.computeBounds();
  return mesh;
}

// With 24 segments the side has 2 * 25 vertices and each cap 26, 102 in all, for 96 triangles.
MeshData makeCylinderMesh(int segments) {
  MeshData mesh;
  addRevolved(mesh, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, segments);
  addDisc(mesh, 0.5f, 0.5f, true, segments);
  addDisc(mesh, -0.5f, 0.5f, false, segments);
  mesh.computeBounds();
  return mesh;
}

// At height 1 the capsule's straight part has no length, so the two caps meet as a sphere.
MeshData makeSphereMesh(int rings, int segments) { return makeCapsuleMesh(1, rings, segments); }

MeshData makeCapsuleMesh(float height, int rings, int segments) {
  MeshData mesh;
  const float radius = 0.5f;
  // Height 4 gives 1.5, which puts the poles at -2 and 2. Heights below 1 count as 1.
  const float half = std::max(height * 0.5f - radius, 0.0f);  // half the straight part
  std::vector<Vec2> profile, normals;
  // Rings are shared between the two caps, rounding down, with at least 2 each: 12 gives 6 steps,
  // so 7 rings a cap.
  const int capRings = std::max(rings / 2, 2);
  for (int r = 0; r <= capRings; ++r) {  // bottom cap, pole to equator
    const float a = -pi / 2 + (pi / 2) * static_cast<float>(r) / static_cast<float>(capRings);
    profile.emplace_back(radius * std::cos(a), radius * std::sin(a) - half);
    normals.emplace_back(std::cos(a), std::sin(a));
  }
  // The equator is repeated on purpose: the bottom cap ends at -half and this one starts at +half,
  // both with level normals, and the band addRevolved() puts between them is the straight side.
  for (int r = 0; r <= capRings; ++r) {  // top cap, equator to pole
    const float a = (pi / 2) * static_cast<float>(r) / static_cast<float>(capRings);
    profile.emplace_back(radius * std::cos(a), radius * std::sin(a) + half);
    normals.emplace_back(std::cos(a), std::sin(a));
  }
  addRevolved(mesh, profile, normals, segments);
  mesh.computeBounds();
  return mesh;
}

MeshData makePlaneMesh() {
  MeshData mesh;
  addQuad(mesh, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
  mesh.computeBounds();
  return mesh;
}

MeshData makeHeightFieldMesh(const Collider& field) {
  MeshData mesh;
  const int n = field.resolution;
  // Two samples a side are the least that make a cell, and with one the steps below would divide
  // by zero. The size check keeps the look-ups inside the array.
  if (n < 2 || field.heights.size() < static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) return mesh;
  // n samples span n - 1 gaps: 101 samples over 100 metres lie 1 metre apart.
  const float stepX = field.size.x / static_cast<float>(n - 1);
  const float stepZ = field.size.z / static_cast<float>(n - 1);
  // Samples are stored row by row along X. Clamping lets the slopes at the border ask for a
  // neighbour outside the field and get the edge sample.
  const auto height = [&](int x, int z) {
    x = std::clamp(x, 0, n - 1);
    z = std::clamp(z, 0, n - 1);
    return field
        .heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)];
  };
  mesh.vertices.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const Vec3 position(-field.size.x * 0.5f + stepX * static_cast<float>(x), height(x, z),
                          -field.size.z * 0.5f + stepZ * static_cast<float>(z));
      // Central differences: the slope along X and Z.
      const float dx = (height(x + 1, z) - height(x - 1, z)) / (2 * stepX);
      const float dz = (height(x, z + 1) - height(x, z - 1)) / (2 * stepZ);
      const Vec2 uv(static_cast<float>(x) / static_cast<float>(n - 1),
                    static_cast<float>(z) / static_cast<float>(n - 1));
      // The normal leans away from the rise: a slope of 1 along X gives (-0.707, 0.707, 0).
      // Heights are used as stored, not multiplied by size.y.
      mesh.vertices.push_back({position + field.center, glm::normalize(Vec3(-dx, 1, -dz)), uv});
    }
  }
  for (int z = 0; z + 1 < n; ++z) {
    for (int x = 0; x + 1 < n; ++x) {
      // Relies on the vertices having been added in the same row order. With n = 3, cell (1, 1)
      // has a = 4 and b = 7, giving triangles 4, 5, 7 and 5, 8, 7.
      const auto a = static_cast<std::uint32_t>(z * n + x);
      const auto b = a + static_cast<std::uint32_t>(n);  // the next row, +Z
      // Split along (x + 1, z)-(x, z + 1), as the physics shape and
      // Collider::heightAt do, so the ground drawn is the ground driven on.
      mesh.indices.insert(mesh.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  }
  mesh.computeBounds();
  return mesh;
}

}  // namespace engine

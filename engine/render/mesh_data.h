#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;

// A triangle mesh on the CPU: position, normal and texture coordinate a
// vertex, in the shape's local space, and its bounding sphere there. Each
// face of a box, the side and caps of a round shape, a plane and a height
// field span the texture once (0..1); materials tile it by their scale.
struct MeshData {
  struct Vertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
  };
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  Vec3 boundsCenter{0};
  float boundsRadius = 0;

  void computeBounds();
};

// Unit shapes, centred on the origin; a renderer scales them to a size.
MeshData makeBoxMesh();                            // 1 x 1 x 1
MeshData makeCylinderMesh(int segments);           // diameter 1, height 1 along Y
MeshData makeSphereMesh(int rings, int segments);  // diameter 1
// Diameter 1, full height `height` (>= 1) along Y: the caps stay round.
MeshData makeCapsuleMesh(float height, int rings, int segments);
MeshData makePlaneMesh();  // 1 x 1 in XZ, facing +Y
// The surface of a height-field collider, in its object's local space
// (without the object's scale); empty when it holds too few samples.
MeshData makeHeightFieldMesh(const Collider& field);

}  // namespace engine

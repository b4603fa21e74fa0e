#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_data.h"

namespace engine {
namespace {

// Cells whose four corners are not in one plane, so the two ways of
// splitting each into triangles give different surfaces.
struct Field {
  Field() {
    collider.shape = Collider::heightField;
    collider.resolution = 3;
    collider.size = Vec3(10, 0, 10);
    collider.heights = {0, 3, 0,   //
                        2, 0, 5,   //
                        0, 4, 1};  //
  }
  Registry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
  Object& object = scene.createObject("Ground");
  Collider& collider = object.addComponent<Collider>();
};

// The drawn ground is the one the physics drives on: every point of every
// triangle stands at the collider's height there, and every triangle faces up.
TEST(HeightFieldMeshTest, TrianglesLieOnTheColliderSurfaceAndFaceUp) {
  Field field;
  const MeshData mesh = makeHeightFieldMesh(field.collider);
  ASSERT_EQ(mesh.indices.size(), 2u * 2u * 2u * 3u);
  const MeshData plane = makePlaneMesh();
  const float upTurn =
      glm::cross(plane.vertices[plane.indices[1]].position - plane.vertices[plane.indices[0]].position,
                 plane.vertices[plane.indices[2]].position - plane.vertices[plane.indices[0]].position)
          .y;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const Vec3 a = mesh.vertices[mesh.indices[i]].position;
    const Vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
    const Vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
    for (const Vec3 weights : {Vec3(1, 1, 1) / 3.0f, Vec3(0.6f, 0.2f, 0.2f), Vec3(0.2f, 0.2f, 0.6f)}) {
      const Vec3 p = a * weights.x + b * weights.y + c * weights.z;
      EXPECT_NEAR(p.y, field.collider.heightAt(p.x, p.z), 1e-4f) << "triangle " << i / 3;
    }
    // Wound as the plane's upper face is: a front face seen from above.
    EXPECT_GT(glm::cross(b - a, c - a).y * upTurn, 0) << "triangle " << i / 3;
  }
}

}  // namespace
}  // namespace engine

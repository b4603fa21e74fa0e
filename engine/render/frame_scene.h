#pragma once

#include <array>
#include <deque>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/math.h"
#include "engine/render/gl_resources.h"
#include "engine/render/render_shaders.h"
#include "engine/render/render_types.h"
#include "engine/render/top_down_view.h"

namespace engine {

class Collider;
class Log;
class Object;
class ParticleSystem;
class Scene;
class TextureCache;

// How a drawn surface looks: its colour, emission and texture.
struct Surface {
  Vec3 color{1};
  Vec3 emission{0};
  GLuint texture = 0;
  glm::vec4 textureTransform{1, 1, 0, 0};  // scale xy, offset zw
};

// One mesh to draw this frame, in world space.
struct DrawItem {
  const GpuMesh* mesh = nullptr;
  glm::mat4 model{1};
  Surface surface;
  bool castShadows = true;
  Vec3 center{0};  // world bounding sphere
  float radius = 0;
};

// What a frame draws, gathered from the scene's active objects: the meshes
// of MeshRenderers in their own materials (and, where an object's whole
// subtree has none, its colliders and wheels as stand-ins), the camera, the
// sun (the first directional light), up to maxLocalLights point and spot
// lights, the environment, the top-down views whose image is shown and the
// particle systems with live particles. It owns the meshes of the plain
// shapes and of height fields. Needs a current OpenGL context.
class FrameScene {
 public:
  explicit FrameScene(TextureCache& textures);
  ~FrameScene();
  FrameScene(const FrameScene&) = delete;
  FrameScene& operator=(const FrameScene&) = delete;

  // Gathers a frame; true when the scene is another than last time.
  bool gather(Scene& scene);

  std::vector<DrawItem> items;
  const Camera* camera = nullptr;
  const Object* cameraFallback = nullptr;  // an object named MainCamera
  const Light* sun = nullptr;
  const Environment* environment = nullptr;
  std::array<const Light*, shaders::maxLocalLights> locals{};
  int localCount = 0;
  std::vector<const TopDownView*> views;               // in scene order
  std::vector<const ParticleSystem*> particleSystems;  // enabled, with live particles

 private:
  // A height-field surface built once for its collider, rebuilt when the
  // collider's samples change.
  struct FieldMesh {
    const Collider* collider = nullptr;
    int resolution = 0;
    Vec3 size{0};
    double checksum = 0;
    GpuMesh mesh;
  };

  struct CapsuleMesh {
    int heightKey = 0;  // height / diameter in hundredths
    GpuMesh mesh;
  };

  void addItem(const GpuMesh& mesh, const glm::mat4& model, const Surface& surface, bool castShadows);
  const GpuMesh& capsuleMesh(float heightOverDiameter);
  const GpuMesh* fieldMesh(const Collider& collider);
  void addShape(std::int32_t shape, const Object& object, Vec3 offset, Vec3 size, const Surface& surface,
                bool castShadows, const Collider* field);
  void drawCollidersWithoutMeshes(const Object& object);
  Surface surfaceOf(const MeshRenderer& mesh, Log* log);
  bool gatherObject(const Object& object, Log* log);
  bool gatherTree(const Object& object, Log* log);

  TextureCache& textures_;
  GpuMesh box, cylinder, sphere, planeMesh;
  // Deques: items of the frame point into them while more are added.
  std::deque<CapsuleMesh> capsules;
  std::deque<FieldMesh> fields;
  const Scene* fieldScene = nullptr;
};

}  // namespace engine

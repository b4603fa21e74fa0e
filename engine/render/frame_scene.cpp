/*
 * Walks a scene's object trees and sorts what it finds into the lists one frame is drawn from.
 * gather() empties the previous frame's results first, then gatherTree() recurses from each root,
 * and gatherObject() files each enabled component by its type. Shapes go through addShape(), which
 * picks a shared unit mesh and a matrix, to addItem(), which appends the draw item. Items, lights
 * and views are plain pointers into the scene and into the meshes kept here, so they hold only
 * until the next gather() and while the scene's objects live.
 */
#include "engine/render/frame_scene.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/wheel.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/image.h"

namespace engine {

namespace {

// Colours of colliders drawn in place of meshes, by the object's tag.
constexpr Vec3 vehicleColor{0.95f, 0.62f, 0.08f};
constexpr Vec3 trailerColor{0.42f, 0.07f, 0.05f};
constexpr Vec3 playerColor{0.2f, 0.38f, 0.75f};
constexpr Vec3 otherColliderColor{0.55f, 0.55f, 0.52f};
constexpr Vec3 groundColor{0.42f, 0.44f, 0.27f};
constexpr Vec3 wheelColor{0.07f, 0.07f, 0.07f};

// Each height is weighted by its position, 1 to 97 and over again, so moving samples about changes
// the sum as well as editing them: heights 2, 5 give 2*1 + 5*2 = 12, but 5, 2 give 9.
double checksumOf(const Collider& c) {
  double sum = 0;
  for (std::size_t i = 0; i < c.heights.size(); ++i)
    sum += static_cast<double>(c.heights[i]) * static_cast<double>(i % 97 + 1);
  return sum;
}

// The longest of the matrix's three axis columns, compared as squares so that only one root is
// taken. A scale of (2, 1, 3) gives 3.
float maxScale(const glm::mat4& m) {
  return std::sqrt(
      std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

}  // namespace

FrameScene::FrameScene(TextureCache& textures) : textures_(textures) {
  box.uploadBatched(makeBoxMesh());
  cylinder.uploadBatched(makeCylinderMesh(24));
  cylinder.coarse = makeCylinderMesh(8);
  sphere.uploadBatched(makeSphereMesh(16, 24));
  sphere.coarse = makeSphereMesh(4, 8);
  planeMesh.uploadBatched(makePlaneMesh());
  items.reserve(256);
  views.reserve(4);
}

// GpuMesh has no destructor that frees its buffers, so each one is released by hand, while the
// context is still current.
FrameScene::~FrameScene() {
  for (GpuMesh* m : {&box, &cylinder, &sphere, &planeMesh}) m->release();
  for (auto& c : capsules) c.mesh.release();
  for (auto& f : fields) f.mesh.release();
}

// The item keeps the mesh's address, so the mesh must stay where it is until the items are
// cleared.
void FrameScene::addItem(const GpuMesh& mesh, const glm::mat4& model, const Surface& surface,
                         bool castShadows) {
  DrawItem item;
  item.mesh = &mesh;
  item.model = model;
  item.surface = surface;
  item.castShadows = castShadows;
  item.center = Vec3(model * glm::vec4(mesh.boundsCenter, 1));
  // The largest scale is used because a sphere has one radius: a unit box (radius 0.866) scaled by
  // (2, 1, 3) gets 2.6, enough for its real half diagonal of 1.87.
  item.radius = mesh.boundsRadius * maxScale(model);
  items.push_back(item);
}

// Capsules are cached by proportion, not size, since a uniform scale does the rest. Ratios are
// rounded to hundredths and the mesh is built from the rounded key, so 1.996 and 2.004 share key
// 200. Ratios below 1 become 1, a sphere. Entries stay until destruction, also across scenes.
const GpuMesh& FrameScene::capsuleMesh(float heightOverDiameter) {
  const int key = static_cast<int>(std::lround(std::max(heightOverDiameter, 1.0f) * 100));
  for (auto& c : capsules)
    if (c.heightKey == key) return c.mesh;
  capsules.push_back({key, {}});
  capsules.back().mesh.uploadBatched(makeCapsuleMesh(static_cast<float>(key) / 100.0f, 12, 20));
  capsules.back().mesh.coarse = makeCapsuleMesh(static_cast<float>(key) / 100.0f, 4, 8);
  return capsules.back().mesh;
}

const GpuMesh* FrameScene::fieldMesh(const Collider& collider) {
  // Reads every sample on each call, which is how edits to the heights are noticed without the
  // collider reporting them.
  const double checksum = checksumOf(collider);
  for (auto& f : fields) {
    if (f.collider != &collider) continue;
    if (f.resolution != collider.resolution || f.size != collider.size || f.checksum != checksum) {
      f.mesh.upload(makeHeightFieldMesh(collider));
      f.resolution = collider.resolution;
      f.size = collider.size;
      f.checksum = checksum;
    }
    // A field with too few samples has an empty mesh and yields null, so nothing is drawn. Its
    // entry stays, and is rebuilt once the samples change.
    return f.mesh.indexCount ? &f.mesh : nullptr;
  }
  fields.push_back({&collider, collider.resolution, collider.size, checksum, {}});
  fields.back().mesh.upload(makeHeightFieldMesh(collider));
  return fields.back().mesh.indexCount ? &fields.back().mesh : nullptr;
}

void FrameScene::addShape(std::int32_t shape, const Object& object, Vec3 offset, Vec3 size,
                          const Surface& surface, bool castShadows, const Collider* field) {
  // The offset is applied in the object's space and the size is scaled in afterwards, so the size
  // does not stretch the offset.
  const glm::mat4 pose = object.localToWorld() * glm::translate(glm::mat4(1), offset);
  switch (shape) {
    case MeshRenderer::box:
      addItem(box, glm::scale(pose, size), surface, castShadows);
      break;
    case MeshRenderer::cylinder:
      addItem(cylinder, glm::scale(pose, size), surface, castShadows);
      break;
    case MeshRenderer::sphere:
      addItem(sphere, glm::scale(pose, size), surface, castShadows);
      break;
    case MeshRenderer::capsule: {
      // Scaling all axes by the diameter keeps the caps round; size.z is not used. A size of (0.5,
      // 2, 0.5) takes the mesh of ratio 4 and scales it by 0.5, giving height 2. The lower limit
      // avoids dividing by zero.
      const float diameter = std::max(size.x, 0.0001f);
      addItem(capsuleMesh(size.y / diameter), glm::scale(pose, Vec3(diameter)), surface, castShadows);
      break;
    }
    case MeshRenderer::plane:
      addItem(planeMesh, glm::scale(pose, size), surface, castShadows);
      break;
    case MeshRenderer::heightField:
      // The field's mesh already contains the collider's size and centre, so offset and size are
      // ignored here.
      if (field)
        if (const GpuMesh* mesh = fieldMesh(*field))
          addItem(*mesh, object.localToWorld(), surface, castShadows);
      break;
    default:
      break;
  }
}

// The stand-in look of objects that have colliders and wheels but no
// MeshRenderer: solid colliders as shapes coloured by the object's tag
// (machines yellow, trailers dark red), a height field as the ground, and
// each Wheel as a dark cylinder of its radius across the object's X.
void FrameScene::drawCollidersWithoutMeshes(const Object& object) {
  for (const auto& component : object.components()) {
    if (!component->enabled()) continue;
    if (const auto* collider = dynamic_cast<const Collider*>(component.get())) {
      if (collider->isTrigger) continue;
      Surface surface{otherColliderColor};
      if (object.hasTag("Vehicle"))
        surface.color = vehicleColor;
      else if (object.hasTag("Trailer"))
        surface.color = trailerColor;
      else if (object.hasTag("Player"))
        surface.color = playerColor;
      const float d = collider->radius * 2;
      switch (collider->shape) {
        case Collider::box:
          addShape(MeshRenderer::box, object, collider->center, collider->size, surface, true, nullptr);
          break;
        case Collider::sphere:
          addShape(MeshRenderer::sphere, object, collider->center, Vec3(d), surface, true, nullptr);
          break;
        case Collider::capsule:
          // A height below the diameter is raised to it, leaving a sphere.
          addShape(MeshRenderer::capsule, object, collider->center, Vec3(d, std::max(collider->height, d), d),
                   surface, true, nullptr);
          break;
        case Collider::cylinder:
          addShape(MeshRenderer::cylinder, object, collider->center, Vec3(d, collider->height, d), surface,
                   true, nullptr);
          break;
        case Collider::heightField:
          addShape(MeshRenderer::heightField, object, Vec3(0), Vec3(1), Surface{groundColor}, false,
                   collider);
          break;
        default:
          break;
      }
    } else if (const auto* wheel = dynamic_cast<const Wheel*>(component.get())) {
      // Width follows the radius but never drops below 0.25: radius 0.8 gives 0.56, radius 0.3
      // gives 0.25 instead of 0.21.
      const float width = std::max(0.25f, wheel->radius * 0.7f);
      // The cylinder mesh stands along Y; the quarter turn about Z lays that axis along X, so the
      // Y scale below becomes the wheel's width.
      const glm::mat4 pose =
          object.localToWorld() * glm::rotate(glm::mat4(1), glm::radians(90.0f), Vec3(0, 0, 1));
      addItem(cylinder, glm::scale(pose, Vec3(wheel->radius * 2, width, wheel->radius * 2)),
              Surface{wheelColor}, true);
    }
  }
}

Surface FrameScene::surfaceOf(const MeshRenderer& mesh, Log* log) {
  const MaterialInstance& material = mesh.ownMaterial();
  const MaterialInstance::TextureProperty& main = material.drawTexture();
  Surface surface;
  surface.color = rgb(material.drawColor());
  surface.emission = rgb(material.drawEmission());
  surface.texture = textures_.textureFor(main.file, log);
  surface.textureTransform = glm::vec4(main.scale, main.offset);
  return surface;
}

// True when the object itself carries a MeshRenderer.
bool FrameScene::gatherObject(const Object& object, Log* log) {
  bool hasMesh = false;
  for (const auto& component : object.components()) {
    if (!component->enabled()) continue;
    const Component* c = component.get();
    if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
      hasMesh = true;
      addShape(mesh->shape, object, Vec3(0), mesh->size, surfaceOf(*mesh, log), mesh->castShadows,
               object.find<Collider>());
    } else if (const auto* light = dynamic_cast<const Light*>(c)) {
      if (light->kind == Light::directional) {
        // Later directional lights are dropped; they do not take up a local light's place.
        if (!sun) sun = light;
      } else if (localCount < shaders::maxLocalLights) {
        // Lights beyond the limit are ignored in scene order, not by distance. gather() resets
        // only the count, so entries from localCount on may be left from an earlier frame and must
        // not be read.
        locals[static_cast<std::size_t>(localCount++)] = light;
      }
    } else if (const auto* env = dynamic_cast<const Environment*>(c)) {
      if (!environment) environment = env;
    } else if (const auto* view = dynamic_cast<const TopDownView*>(c)) {
      if (view->image && view->image->isActive()) views.push_back(view);
    } else if (const auto* system = dynamic_cast<const ParticleSystem*>(c)) {
      if (system->liveCount() > 0) particleSystems.push_back(system);
    }
  }
  // Recorded even when the scene has a camera; the first active object of that name wins.
  if (!cameraFallback && object.name() == "MainCamera") cameraFallback = &object;
  return hasMesh;
}

// An object and its children; true when any of them carries a
// MeshRenderer. Colliders stand in only where no mesh is found in the
// object's whole subtree, so a machine built from meshes on child objects
// does not also show its collision box.
bool FrameScene::gatherTree(const Object& object, Log* log) {
  // An inactive object ends the walk here, so its children are not visited either.
  if (!object.activeInScene()) return false;
  bool meshes = gatherObject(object, log);
  // The recursive call stands left of the ||; the other way round, the first mesh found would stop
  // the remaining siblings from being gathered.
  for (const Object* child : object.children()) meshes = gatherTree(*child, log) || meshes;
  // Each object is judged by its own subtree: a mesh on a child hides its parent's colliders, but
  // a mesh on the parent does not hide those of a child without one.
  if (!meshes) drawCollidersWithoutMeshes(object);
  return meshes;
}

bool FrameScene::gather(Scene& scene) {
  // Scenes are told apart by address alone. Capsule meshes depend on no scene and are kept.
  const bool newScene = fieldScene != &scene;
  if (newScene) {  // colliders of another scene: addresses may be reused
    for (auto& f : fields) f.mesh.release();
    fields.clear();
    fieldScene = &scene;
  }
  // Items may still point at the field meshes just released, so they must go before anything is
  // drawn. Clearing keeps the vectors' storage for the next frame.
  items.clear();
  cameraFallback = nullptr;
  sun = nullptr;
  environment = nullptr;
  localCount = 0;
  views.clear();
  particleSystems.clear();
  Log* log = scene.context().log;
  camera = mainCamera(scene);
  for (const Object* root : scene.roots()) gatherTree(*root, log);
  return newScene;
}

}  // namespace engine

#include "engine/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/wheel.h"
#include "engine/render/font.h"
#include "engine/render/frame_batches.h"
#include "engine/render/gl_resources.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_shaders.h"
#include "engine/render/render_types.h"
#include "engine/render/texture_cache.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/ui_geometry.h"

namespace engine {

namespace {

// Colours of colliders drawn in place of meshes, by the object's tag.
constexpr Vec3 vehicleColor{0.95f, 0.62f, 0.08f};
constexpr Vec3 trailerColor{0.42f, 0.07f, 0.05f};
constexpr Vec3 playerColor{0.2f, 0.38f, 0.75f};
constexpr Vec3 otherColliderColor{0.55f, 0.55f, 0.52f};
constexpr Vec3 groundColor{0.42f, 0.44f, 0.27f};
constexpr Vec3 wheelColor{0.07f, 0.07f, 0.07f};

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// How a drawn surface looks: its colour, emission and texture.
struct Surface {
  Vec3 color{1};
  Vec3 emission{0};
  GLuint texture = 0;
  glm::vec4 textureTransform{1, 1, 0, 0};  // scale xy, offset zw
};

struct DrawItem {
  const GpuMesh* mesh = nullptr;
  glm::mat4 model{1};
  Surface surface;
  bool castShadows = true;
  Vec3 center{0};  // world bounding sphere
  float radius = 0;
};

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

double checksumOf(const Collider& c) {
  double sum = 0;
  for (std::size_t i = 0; i < c.heights.size(); ++i)
    sum += static_cast<double>(c.heights[i]) * static_cast<double>(i % 97 + 1);
  return sum;
}

// The six planes of a view-projection matrix, pointing inwards.
struct Frustum {
  std::array<glm::vec4, 6> planes{};

  explicit Frustum(const glm::mat4& m) {
    const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
              row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool touchesSphere(Vec3 center, float radius) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    return true;
  }
};

float maxScale(const glm::mat4& m) {
  return std::sqrt(
      std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

glm::mat4 viewFromPose(Vec3 position, Quat rotation) {
  return glm::inverse(glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation));
}

}  // namespace

struct Renderer::Impl {
  RendererSettings settings;
  RenderStats stats;
  Vec2 outputSize{0};
  const Font* font = nullptr;

  // Programs and their uniforms. The lit program comes in four variants:
  // with or without shadows (bit 0) and local lights (bit 1).
  struct LitProgram {
    GLuint program = 0;
    GLint model, normalMatrix, viewProjection, ambient, toSun, sunColor, shadowMatrix, shadowOffset,
        shadowMap, localCount, localPosition, localColor, localDirection, cameraPosition, fogColor,
        fogDensity, texture, textureTransform, textured;
  };
  std::array<LitProgram, 4> lits{};
  LitProgram makeLit(const char* fragment, const std::string& defines, const char* name) const {
    LitProgram l;
    l.program = buildProgram(settings.dialect, shaders::litVertex, fragment, name, defines);
    const auto at = [&](const char* uniform) { return glGetUniformLocation(l.program, uniform); };
    l.model = at("uModel");
    l.normalMatrix = at("uNormalMatrix");
    l.viewProjection = at("uViewProjection");
    l.ambient = at("uAmbient");
    l.toSun = at("uToSun");
    l.sunColor = at("uSunColor");
    l.shadowMatrix = at("uShadowMatrix");
    l.shadowOffset = at("uShadowOffset");
    l.shadowMap = at("uShadowMap");
    l.localCount = at("uLocalCount");
    l.localPosition = at("uLocalPosition");
    l.localColor = at("uLocalColor");
    l.localDirection = at("uLocalDirection");
    l.cameraPosition = at("uCameraPosition");
    l.fogColor = at("uFogColor");
    l.fogDensity = at("uFogDensity");
    l.texture = at("uTexture");
    l.textureTransform = at("uTextureTransform");
    l.textured = at("uTextured");
    return l;
  }
  GLuint depth = 0, ui = 0;
  GLint depthMatrix = -1;
  GLint uiScreenSize = -1, uiAtlas = -1, uiImage = -1;
  GLuint whiteTexture = 0;  // an image whose texture cannot be read shows its colour

  GpuMesh box, cylinder, sphere, planeMesh;
  // Deques: items of the frame point into them while more are added.
  std::deque<CapsuleMesh> capsules;
  std::deque<FieldMesh> fields;
  const Scene* fieldScene = nullptr;

  // Two sun depth maps in turn (16-bit depth: half the memory a look-up
  // walks). A frame draws one and samples the one drawn the frame before, so
  // it never waits for the rasteriser to finish the map it has only just
  // asked for: on a software rasteriser that wait is a large part of the
  // frame. Shadows are therefore one frame behind their casters.
  struct ShadowMap {
    GLuint fbo = 0, texture = 0;
    glm::mat4 worldToMap{1};  // world to the map's texture space, as drawn
    float offset = 0;         // normal offset of its look-ups, metres
    bool drawn = false;
  };
  std::array<ShadowMap, 2> shadowMaps{};
  std::size_t shadowTurn = 0;  // the map this frame draws
  int shadowMapTexels = 0;
  RenderTarget sceneTarget;  // the reduced-size frame of a render scale below 1
  // Where the finished frame goes: the window (0) or an image's framebuffer.
  GLuint outputFbo = 0;

  // GL buffers of the frame's batches: one set a texture batch, and the casters'.
  struct StreamBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
  };
  std::vector<StreamBuffers> batchBuffers;
  StreamBuffers casterBuffers;
  FrameBatches batches;

  GLuint uiVao = 0, uiVbo = 0, atlasTexture = 0;
  std::size_t uiCapacity = 0;
  UiDrawList uiList;

  // This frame's gathering, kept between frames for its storage.
  std::vector<DrawItem> items;
  std::vector<const DrawItem*> alone;  // large meshes drawn with their own buffers
  const Camera* camera = nullptr;
  const Object* cameraFallback = nullptr;
  const Light* sun = nullptr;
  const Environment* environment = nullptr;
  std::array<const Light*, shaders::maxLocalLights> locals{};
  int localCount = 0;
  Environment defaultEnvironment;

  TextureCache textures;

  explicit Impl(RendererSettings s) : settings(s), textures(s.contentDir) {
    settings.renderScale = std::clamp(settings.renderScale, 0.25f, 1.0f);
    for (std::size_t variant = 0; variant < lits.size(); ++variant) {
      const std::string defines = "#define SHADOWS " + std::to_string(variant & 1) +
                                  "\n#define LOCAL_LIGHTS " +
                                  std::to_string(variant & 2 ? shaders::maxLocalLights : 0) + "\n";
      lits[variant] = makeLit(shaders::litFragment, defines, "lit");
    }
    depth = buildProgram(settings.dialect, shaders::depthVertex, shaders::depthFragment, "shadow depth");
    ui = buildProgram(settings.dialect, shaders::interfaceVertex, shaders::interfaceFragment, "interface");
    depthMatrix = glGetUniformLocation(depth, "uModelLightProjection");
    uiScreenSize = glGetUniformLocation(ui, "uScreenSize");
    uiAtlas = glGetUniformLocation(ui, "uAtlas");
    uiImage = glGetUniformLocation(ui, "uImage");

    box.uploadBatched(makeBoxMesh());
    cylinder.uploadBatched(makeCylinderMesh(24));
    sphere.uploadBatched(makeSphereMesh(16, 24));
    planeMesh.uploadBatched(makePlaneMesh());
    createShadowMaps();
    createInterfaceBuffers();
    casterBuffers = makeStream(false);
    items.reserve(256);
  }

  StreamBuffers makeStream(bool lit) {
    StreamBuffers b;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    if (lit) {
      const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
      const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, uv)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, color)));
      glEnableVertexAttribArray(4);
      glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, emission)));
    } else {
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    }
    glBindVertexArray(0);
    return b;
  }

  static void releaseStream(StreamBuffers& b) {
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.ibo) glDeleteBuffers(1, &b.ibo);
    b = {};
  }

  // Fresh stores each frame, so the driver need not wait for last frame's draws.
  template <typename Vertex>
  static void stream(const StreamBuffers& b, const std::vector<Vertex>& vertices,
                     const std::vector<std::uint32_t>& indices) {
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
  }

  ~Impl() {
    for (auto& b : batchBuffers) releaseStream(b);
    releaseStream(casterBuffers);
    for (GpuMesh* m : {&box, &cylinder, &sphere, &planeMesh}) m->release();
    for (auto& c : capsules) c.mesh.release();
    for (auto& f : fields) f.mesh.release();
    releaseShadowMaps();
    sceneTarget.release();
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    for (auto& l : lits) glDeleteProgram(l.program);
    glDeleteProgram(depth);
    glDeleteProgram(ui);
  }

  // The map's texels a side: fewer at a reduced render scale, so shadows
  // keep their detail relative to the pixels they fall on.
  int shadowSize() const {
    return std::max(128, static_cast<int>(
                             std::lround(static_cast<float>(settings.shadowMapSize) * settings.renderScale)));
  }

  void releaseShadowMaps() {
    for (ShadowMap& map : shadowMaps) {
      if (map.fbo) glDeleteFramebuffers(1, &map.fbo);
      if (map.texture) glDeleteTextures(1, &map.texture);
      map = {};
    }
  }

  void createShadowMaps() {
    releaseShadowMaps();
    shadowMapTexels = shadowSize();
    for (ShadowMap& map : shadowMaps) {
      glGenTextures(1, &map.texture);
      glBindTexture(GL_TEXTURE_2D, map.texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowMapTexels, shadowMapTexels, 0,
                   GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glGenFramebuffers(1, &map.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
      const GLenum none = GL_NONE;
      glDrawBuffers(1, &none);
      glReadBuffer(GL_NONE);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw RenderError("the shadow map framebuffer is incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void createInterfaceBuffers() {
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, textured)));
    glBindVertexArray(0);
    // Until a font comes, the atlas is one fully covered texel.
    const std::uint8_t full = 255;
    uploadAtlas(1, 1, &full);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }

  void uploadAtlas(int width, int height, const std::uint8_t* coverage) {
    if (!atlasTexture) glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // Gathering -------------------------------------------------------------

  void addItem(const GpuMesh& mesh, const glm::mat4& model, const Surface& surface, bool castShadows) {
    DrawItem item;
    item.mesh = &mesh;
    item.model = model;
    item.surface = surface;
    item.castShadows = castShadows;
    item.center = Vec3(model * glm::vec4(mesh.boundsCenter, 1));
    item.radius = mesh.boundsRadius * maxScale(model);
    items.push_back(item);
  }

  const GpuMesh& capsuleMesh(float heightOverDiameter) {
    const int key = static_cast<int>(std::lround(std::max(heightOverDiameter, 1.0f) * 100));
    for (auto& c : capsules)
      if (c.heightKey == key) return c.mesh;
    capsules.push_back({key, {}});
    capsules.back().mesh.uploadBatched(makeCapsuleMesh(static_cast<float>(key) / 100.0f, 12, 20));
    return capsules.back().mesh;
  }

  const GpuMesh* fieldMesh(const Collider& collider) {
    const double checksum = checksumOf(collider);
    for (auto& f : fields) {
      if (f.collider != &collider) continue;
      if (f.resolution != collider.resolution || f.size != collider.size || f.checksum != checksum) {
        f.mesh.upload(makeHeightFieldMesh(collider));
        f.resolution = collider.resolution;
        f.size = collider.size;
        f.checksum = checksum;
      }
      return f.mesh.indexCount ? &f.mesh : nullptr;
    }
    fields.push_back({&collider, collider.resolution, collider.size, checksum, {}});
    fields.back().mesh.upload(makeHeightFieldMesh(collider));
    return fields.back().mesh.indexCount ? &fields.back().mesh : nullptr;
  }

  void addShape(std::int32_t shape, const Object& object, Vec3 offset, Vec3 size, const Surface& surface,
                bool castShadows, const Collider* field) {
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
        const float diameter = std::max(size.x, 0.0001f);
        addItem(capsuleMesh(size.y / diameter), glm::scale(pose, Vec3(diameter)), surface, castShadows);
        break;
      }
      case MeshRenderer::plane:
        addItem(planeMesh, glm::scale(pose, size), surface, castShadows);
        break;
      case MeshRenderer::heightField:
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
  void drawCollidersWithoutMeshes(const Object& object) {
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
            addShape(MeshRenderer::capsule, object, collider->center,
                     Vec3(d, std::max(collider->height, d), d), surface, true, nullptr);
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
        const float width = std::max(0.25f, wheel->radius * 0.7f);
        const glm::mat4 pose =
            object.localToWorld() * glm::rotate(glm::mat4(1), glm::radians(90.0f), Vec3(0, 0, 1));
        addItem(cylinder, glm::scale(pose, Vec3(wheel->radius * 2, width, wheel->radius * 2)),
                Surface{wheelColor}, true);
      }
    }
  }

  Surface surfaceOf(const MeshRenderer& mesh, Log* log) {
    const MaterialInstance& material = mesh.ownMaterial();
    const MaterialInstance::TextureProperty& main = material.drawTexture();
    Surface surface;
    surface.color = rgb(material.drawColor());
    surface.emission = rgb(material.drawEmission());
    surface.texture = textures.textureFor(main.file, log);
    surface.textureTransform = glm::vec4(main.scale, main.offset);
    return surface;
  }

  // True when the object itself carries a MeshRenderer.
  bool gatherObject(const Object& object, Log* log) {
    bool hasMesh = false;
    for (const auto& component : object.components()) {
      if (!component->enabled()) continue;
      const Component* c = component.get();
      if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
        hasMesh = true;
        addShape(mesh->shape, object, Vec3(0), mesh->size, surfaceOf(*mesh, log), mesh->castShadows,
                 object.find<Collider>());
      } else if (const auto* cam = dynamic_cast<const Camera*>(c)) {
        if (!camera || (cam->isMain && !camera->isMain)) camera = cam;
      } else if (const auto* light = dynamic_cast<const Light*>(c)) {
        if (light->kind == Light::directional) {
          if (!sun) sun = light;
        } else if (localCount < shaders::maxLocalLights) {
          locals[static_cast<std::size_t>(localCount++)] = light;
        }
      } else if (const auto* env = dynamic_cast<const Environment*>(c)) {
        if (!environment) environment = env;
      }
    }
    if (!cameraFallback && object.name() == "MainCamera") cameraFallback = &object;
    return hasMesh;
  }

  // An object and its children; true when any of them carries a
  // MeshRenderer. Colliders stand in only where no mesh is found in the
  // object's whole subtree, so a machine built from meshes on child objects
  // does not also show its collision box.
  bool gatherTree(const Object& object, Log* log) {
    if (!object.activeInScene()) return false;
    bool meshes = gatherObject(object, log);
    for (const Object* child : object.children()) meshes = gatherTree(*child, log) || meshes;
    if (!meshes) drawCollidersWithoutMeshes(object);
    return meshes;
  }

  void gather(Scene& scene) {
    if (fieldScene != &scene) {  // colliders of another scene: addresses may be reused
      for (auto& f : fields) f.mesh.release();
      fields.clear();
      fieldScene = &scene;
      for (ShadowMap& map : shadowMaps) map.drawn = false;
    }
    items.clear();
    camera = nullptr;
    cameraFallback = nullptr;
    sun = nullptr;
    environment = nullptr;
    localCount = 0;
    Log* log = scene.context().log;
    for (const Object* root : scene.roots()) gatherTree(*root, log);
  }

  // Drawing -------------------------------------------------------------------

  void drawShadowMap(const ShadowMap& map, const glm::mat4& lightViewProjection, Vec3 boxCenterLight,
                     float halfWidth, const glm::mat4& lightView) {
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glViewport(0, 0, shadowMapTexels, shadowMapTexels);
    // The pass sets its own depth state: it may be the first thing drawn on this context.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUniformMatrix4fv(depthMatrix, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    for (const auto& item : items) {
      if (!item.castShadows) continue;
      const Vec3 c = Vec3(lightView * glm::vec4(item.center, 1)) - boxCenterLight;
      if (std::abs(c.x) > halfWidth + item.radius || std::abs(c.y) > halfWidth + item.radius) continue;
      ++stats.shadowCasters;
      if (item.mesh->batched) {
        batches.addCaster(item.mesh->source, item.model);
        continue;
      }
      const glm::mat4 m = lightViewProjection * item.model;
      glUniformMatrix4fv(depthMatrix, 1, GL_FALSE, glm::value_ptr(m));
      glBindVertexArray(item.mesh->vao);
      glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
      glUniformMatrix4fv(depthMatrix, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    }
    if (!batches.casterIndices().empty()) {
      stream(casterBuffers, batches.casterPositions(), batches.casterIndices());
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batches.casterIndices().size()), GL_UNSIGNED_INT,
                     nullptr);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  void bindSurfaceTexture(const LitProgram& lit, GLuint texture, glm::vec4 transform) {
    glUniform1i(lit.textured, texture ? 1 : 0);
    glUniform4fv(lit.textureTransform, 1, glm::value_ptr(transform));
    if (texture) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, texture);
    }
  }

  // A large mesh with its own buffers; colour and emission as constant attributes.
  void drawAlone(const LitProgram& lit, const DrawItem& item) {
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix4fv(lit.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    bindSurfaceTexture(lit, item.surface.texture, item.surface.textureTransform);
    glVertexAttrib3fv(3, glm::value_ptr(item.surface.color));
    glVertexAttrib3fv(4, glm::value_ptr(item.surface.emission));
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  }

  void uploadBatches() {
    const auto& all = batches.batches();
    for (std::size_t i = 0; i < all.size(); ++i) {
      stats.vertices += static_cast<int>(all[i].vertices.size());
      if (all[i].indices.empty()) continue;
      if (batchBuffers.size() <= i) batchBuffers.push_back(makeStream(true));
      stream(batchBuffers[i], all[i].vertices, all[i].indices);
    }
  }

  // The frame's small meshes, already in world space: one draw a texture.
  void drawBatches(const LitProgram& lit) {
    const glm::mat4 identity(1);
    const glm::mat3 identity3(1);
    glUniformMatrix4fv(lit.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
    const auto& all = batches.batches();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].indices.empty()) continue;
      bindSurfaceTexture(lit, all[i].texture, glm::vec4(1, 1, 0, 0));
      glBindVertexArray(batchBuffers[i].vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(all[i].indices.size()), GL_UNSIGNED_INT, nullptr);
    }
  }

  // Everything visible. The small parts go first, so the ground under them
  // fails the depth test before it is shaded instead of being shaded and
  // drawn over.
  void drawView(const LitProgram& lit) {
    uploadBatches();
    drawBatches(lit);
    for (const DrawItem* item : alone) drawAlone(lit, *item);
    glBindVertexArray(0);
  }

  // Draws this frame's map and returns the one to sample: last frame's,
  // or this one when there is none yet.
  const ShadowMap& drawShadows(const glm::mat4& lightViewProjection, Vec3 boxCenterLight, float halfWidth,
                               const glm::mat4& lightView, float texel) {
    ShadowMap& now = shadowMaps[shadowTurn];
    const ShadowMap& before = shadowMaps[1 - shadowTurn];
    drawShadowMap(now, lightViewProjection, boxCenterLight, halfWidth, lightView);
    const glm::mat4 toTexture =
        glm::translate(glm::mat4(1), Vec3(0.5f)) * glm::scale(glm::mat4(1), Vec3(0.5f));
    now.worldToMap = toTexture * lightViewProjection;
    now.offset = texel * 1.5f;
    now.drawn = true;
    shadowTurn = 1 - shadowTurn;
    return before.drawn ? before : now;
  }

  void renderFrame(Scene& scene, Vec2 size) {
    stats = {};
    batches.clear();
    const int outWidth = std::max(1, static_cast<int>(size.x));
    const int outHeight = std::max(1, static_cast<int>(size.y));
    gather(scene);

    const Environment& env = environment ? *environment : defaultEnvironment;

    // The view.
    glm::mat4 view(1);
    Vec3 eye(0, 10, -20);
    float fov = 60, nearPlane = 0.1f, farPlane = 600;
    if (camera) {
      view = camera->viewMatrix();
      eye = camera->object().position();
      fov = camera->fieldOfView;
      nearPlane = camera->nearPlane;
      farPlane = camera->farPlane;
    } else if (cameraFallback) {
      eye = cameraFallback->position();
      view = viewFromPose(eye, cameraFallback->rotation());
    } else {
      view = glm::lookAtLH(eye, Vec3(0), Vec3(0, 1, 0));
    }
    const Vec3 forward = glm::normalize(Vec3(glm::inverse(view) * glm::vec4(0, 0, 1, 0)));
    const glm::mat4 projection = glm::perspectiveLH_NO(
        glm::radians(fov), static_cast<float>(outWidth) / static_cast<float>(outHeight), nearPlane, farPlane);
    const glm::mat4 viewProjection = projection * view;

    // The sun and its shadow map, fitted around the part of the view nearest the camera.
    Vec3 toSun = glm::normalize(Vec3(0.35f, 0.85f, -0.4f));
    Vec3 sunColor(1.0f, 0.97f, 0.92f);
    if (sun) {
      toSun = -sun->object().forward();
      sunColor = rgb(sun->color) * sun->intensity;
    }
    const float half = settings.shadowDistance * 0.6f;
    const Vec3 focus = eye + forward * (settings.shadowDistance * 0.5f);
    const Vec3 up = std::abs(toSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAtLH(Vec3(0), -toSun, up);
    Vec3 centerLight = Vec3(lightView * glm::vec4(focus, 1));
    if (shadowMapTexels != shadowSize()) createShadowMaps();
    const float texel = 2 * half / static_cast<float>(shadowMapTexels);
    centerLight.x = std::floor(centerLight.x / texel) * texel;  // steady edges as the view moves
    centerLight.y = std::floor(centerLight.y / texel) * texel;
    const float depthRange = 300;
    const glm::mat4 lightProjection =
        glm::orthoLH_NO(centerLight.x - half, centerLight.x + half, centerLight.y - half,
                        centerLight.y + half, centerLight.z - depthRange, centerLight.z + depthRange);
    const glm::mat4 lightViewProjection = lightProjection * lightView;
    const bool shadows = glm::length(sunColor) > 0;
    const ShadowMap& sampled =
        shadows ? drawShadows(lightViewProjection, centerLight, half, lightView, texel) : shadowMaps[0];

    // The scene.
    const bool scaled = settings.renderScale < 0.999f;
    int width = outWidth, height = outHeight;
    if (scaled) {
      width = std::max(1, static_cast<int>(std::lround(static_cast<float>(outWidth) * settings.renderScale)));
      height =
          std::max(1, static_cast<int>(std::lround(static_cast<float>(outHeight) * settings.renderScale)));
      if (!sceneTarget.ensure(width, height)) throw RenderError("the scaled scene framebuffer is incomplete");
      glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget.fbo);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
    }
    glViewport(0, 0, width, height);
    glClearColor(env.skyColor.r, env.skyColor.g, env.skyColor.b, 1);
    glClearDepthf(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    const LitProgram& litU = lits[(shadows ? 1u : 0u) | (localCount > 0 ? 2u : 0u)];
    glUseProgram(litU.program);
    glUniformMatrix4fv(litU.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(litU.ambient, 1, glm::value_ptr(rgb(env.ambient)));
    glUniform3fv(litU.toSun, 1, glm::value_ptr(toSun));
    glUniform3fv(litU.sunColor, 1, glm::value_ptr(sunColor));
    glUniformMatrix4fv(litU.shadowMatrix, 1, GL_FALSE, glm::value_ptr(sampled.worldToMap));
    glUniform1f(litU.shadowOffset, sampled.offset);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sampled.texture);
    glUniform1i(litU.shadowMap, 0);
    glUniform1i(litU.texture, 1);
    std::array<glm::vec4, shaders::maxLocalLights> positions{}, colors{}, directions{};
    for (int i = 0; i < localCount; ++i) {
      const Light& l = *locals[static_cast<std::size_t>(i)];
      const auto k = static_cast<std::size_t>(i);
      positions[k] = glm::vec4(l.object().position(), std::max(l.range, 0.001f));
      colors[k] = glm::vec4(rgb(l.color) * l.intensity, 1);
      const float cosHalf = l.kind == Light::spot ? std::cos(glm::radians(l.spotAngle * 0.5f)) : -2.0f;
      directions[k] = glm::vec4(l.object().forward(), cosHalf);
    }
    glUniform1i(litU.localCount, localCount);
    glUniform4fv(litU.localPosition, shaders::maxLocalLights, glm::value_ptr(positions[0]));
    glUniform4fv(litU.localColor, shaders::maxLocalLights, glm::value_ptr(colors[0]));
    glUniform4fv(litU.localDirection, shaders::maxLocalLights, glm::value_ptr(directions[0]));
    glUniform3fv(litU.cameraPosition, 1, glm::value_ptr(eye));
    glUniform3fv(litU.fogColor, 1, glm::value_ptr(rgb(env.fogColor)));
    glUniform1f(litU.fogDensity, env.fogDensity);

    const Frustum frustum(viewProjection);
    alone.clear();
    for (const auto& item : items) {
      if (!frustum.touchesSphere(item.center, item.radius)) {
        ++stats.culled;
        continue;
      }
      ++stats.drawn;
      const Surface& surface = item.surface;
      if (item.mesh->batched) {
        batches.add(item.mesh->source, item.model, surface.texture, surface.textureTransform, surface.color,
                    surface.emission);
        continue;
      }
      alone.push_back(&item);
    }
    drawView(litU);

    if (scaled) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outputFbo);
      glBlitFramebuffer(0, 0, width, height, 0, 0, outWidth, outHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
    }

    drawInterface(scene, Vec2(outWidth, outHeight));
  }

  void drawInterface(Scene& scene, Vec2 size) {
    uiList.clear();
    buildInterface(scene, size, font, uiList);
    Log* log = scene.context().log;
    stats.interfaceVertices = static_cast<int>(uiList.vertices.size());
    if (uiList.vertices.empty()) return;
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui);
    glUniform2f(uiScreenSize, size.x, size.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glUniform1i(uiAtlas, 0);
    glUniform1i(uiImage, 1);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const std::size_t bytes = uiList.vertices.size() * sizeof(UiVertex);
    if (bytes > uiCapacity) uiCapacity = std::max(bytes, uiCapacity * 2);
    // A fresh store each frame, so the driver need not wait for last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiList.vertices.data());
    glActiveTexture(GL_TEXTURE1);
    if (uiList.batches.empty() || uiList.batches.front().first > 0) {
      glBindTexture(GL_TEXTURE_2D, whiteTexture);
      const std::size_t end = uiList.batches.empty() ? uiList.vertices.size() : uiList.batches.front().first;
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(end));
    }
    for (std::size_t i = 0; i < uiList.batches.size(); ++i) {
      const UiBatch& batch = uiList.batches[i];
      const GLuint texture = batch.texture ? textures.textureFor(*batch.texture, log) : 0;
      glBindTexture(GL_TEXTURE_2D, texture ? texture : whiteTexture);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first),
                   static_cast<GLsizei>(uiList.batchEnd(i) - batch.first));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }
};

Renderer::Renderer(RendererSettings settings) : impl_(std::make_unique<Impl>(settings)) {}
Renderer::~Renderer() = default;

void Renderer::render(Scene& scene) {
  Vec2 size = impl_->outputSize;
  if ((size.x < 1 || size.y < 1) && scene.context().app) size = scene.context().app->screenSize();
  if (size.x < 1 || size.y < 1) return;
  impl_->renderFrame(scene, size);
}

bool Renderer::renderToImage(Scene& scene, int width, int height, std::vector<std::uint8_t>& rgba,
                             std::string& error) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (width < 1 || height < 1 || width > largest || height > largest) {
    error = "an image of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels cannot be drawn here (at most " + std::to_string(largest) + " a side)";
    return false;
  }
  RenderTarget image;
  const bool complete = image.ensure(width, height);
  if (complete) {
    impl_->outputFbo = image.fbo;
    impl_->renderFrame(scene, Vec2(static_cast<float>(width), static_cast<float>(height)));
    impl_->outputFbo = 0;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, image.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  } else {
    error = "no framebuffer for the image";
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  image.release();
  return complete;
}

void Renderer::setOutputSize(Vec2 pixels) { impl_->outputSize = pixels; }
void Renderer::setRenderScale(float scale) { impl_->settings.renderScale = std::clamp(scale, 0.25f, 1.0f); }
float Renderer::renderScale() const { return impl_->settings.renderScale; }

void Renderer::setFont(const Font* font) {
  impl_->font = font;
  if (font && font->atlasWidth() > 0 && font->atlasHeight() > 0)
    impl_->uploadAtlas(font->atlasWidth(), font->atlasHeight(), font->atlas().data());
}

const RenderStats& Renderer::stats() const { return impl_->stats; }

}  // namespace engine

#include "engine/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/edge_smoothing.h"
#include "engine/render/font.h"
#include "engine/render/frame_batches.h"
#include "engine/render/frame_scene.h"
#include "engine/render/gl_resources.h"
#include "engine/render/lit_programs.h"
#include "engine/render/particle_pass.h"
#include "engine/render/render_shaders.h"
#include "engine/render/render_types.h"
#include "engine/render/shadow_casters.h"
#include "engine/render/sky_pass.h"
#include "engine/render/texture_cache.h"
#include "engine/render/top_down_view.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/ui_geometry.h"

namespace engine {

namespace {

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

glm::mat4 viewFromPose(Vec3 position, Quat rotation) {
  return glm::inverse(glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation));
}

// Where a top-down picture looks down from: above anything a scene holds.
constexpr float kPictureEyeHeight = 1000;

// Solid surfaces: depth-tested, back faces culled, no blending.
void useOpaqueState() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
}

}  // namespace

struct Renderer::Impl {
  RendererSettings settings;
  RenderStats stats;
  Vec2 outputSize{0};
  const Font* font = nullptr;

  LitPrograms lits;
  // The lit programs of one pass: each draw takes the variant it needs, which
  // is given the pass's lighting the first time the pass uses it.
  struct LitPass {
    LitLighting lighting;
    bool shadows = false;  // the pass samples the sun's map
    bool picture = false;  // a top-down picture: no shadows, local lights or fog
    std::array<GLuint, 8> prepared{};

    // Whether any of the pass's point and spot lights reaches into a
    // bounding sphere; only draws that it does pay for those lights.
    bool localLightsReach(Vec3 center, float radius) const {
      for (int i = 0; i < lighting.localCount; ++i) {
        const glm::vec4 light = lighting.localPosition[static_cast<std::size_t>(i)];
        if (glm::distance(Vec3(light), center) < radius + light.w) return true;
      }
      return false;
    }
  };
  GLuint depth = 0;
  GLint depthMatrix = -1;
  // The interface's programs, by UiVertex::Mode.
  struct InterfaceProgram {
    GLuint program = 0;
    GLint screenSize = -1, image = -1;
  };
  std::array<InterfaceProgram, 3> interfacePrograms{};
  std::vector<UiRun> uiRuns;
  GLuint whiteTexture = 0;  // an image whose texture cannot be read shows its colour
  GLuint usedProgram = 0;   // the program in use, as far as this frame knows

  void useProgram(PassCounts& pass, GLuint program) {
    if (program == usedProgram) return;
    glUseProgram(program);
    usedProgram = program;
    ++pass.programSwitches;
  }
  static void drawElements(PassCounts& pass, GLsizei indices, std::size_t firstIndex = 0) {
    glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)));
    ++pass.draws;
    pass.triangles += indices / 3;
  }
  static void drawArrays(PassCounts& pass, std::size_t first, std::size_t vertices) {
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(vertices));
    ++pass.draws;
    pass.triangles += static_cast<int>(vertices / 3);
  }

  // Two sun depth maps (16-bit depth: half the memory a look-up walks). A
  // map is drawn again only when what it shows has changed: the light's box
  // or a caster in it (ShadowCasters). A frame that needs a new map draws it
  // into the other map and samples the one drawn before, so it never waits
  // for the rasteriser to finish the map it has only just asked for: on a
  // software rasteriser that wait is a large part of the frame. Shadows are
  // therefore one frame behind their casters.
  struct ShadowMap {
    GLuint fbo = 0, texture = 0;
    glm::mat4 worldToMap{1};  // world to the map's texture space, as drawn
    float offset = 0;         // normal offset of its look-ups, metres
    float metresAcross = 1;   // the side of its square
    ShadowCasters drawnFrom;  // what it shows
  };
  std::array<ShadowMap, 2> shadowMaps{};
  ShadowMap* newestMap = nullptr;  // the map drawn last, if any
  ShadowCasters casters;           // this frame's, kept for its storage
  std::vector<const DrawItem*> casterItems;
  int shadowMapTexels = 0;
  // The scene before it goes to the output: drawn here when it is smoothed
  // or reduced (a render scale below 1).
  TextureTarget sceneTarget;
  SkyPass sky{settings.dialect};
  EdgeSmoothing smoothing{settings.dialect};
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

  TextureCache textures;
  // This frame's gathering, kept between frames for its storage.
  FrameScene frame{textures};
  std::vector<const DrawItem*> alone;  // large meshes drawn with their own buffers
  Environment defaultEnvironment;
  ParticlePass particles{settings.dialect};

  // The pictures of the top-down views shown this frame, one a view, each
  // kept until its view is gathered no more; with their own batches, kept
  // between frames for their storage. A view has two pictures: the one its
  // image shows and the next one, drawn a part a frame and then swapped in.
  struct ViewPicture {
    const TopDownView* view = nullptr;
    TextureTarget shown, next;
    DrawnPicture drawn, pending;  // what `shown` holds; what `next` is being drawn as
    bool halfDrawn = false;       // `next` holds its small meshes; the large ones come next frame
    bool hasPicture = false;
    bool seen = false;

    void release() {
      shown.release();
      next.release();
    }
  };
  std::vector<ViewPicture> pictures;
  std::vector<ShownView> shownViews;  // what the interface is told about them
  FrameBatches pictureBatches;
  std::vector<StreamBuffers> pictureBuffers;
  std::vector<const DrawItem*> pictureAlone;

  explicit Impl(RendererSettings s) : settings(s), lits(s.dialect), textures(s.contentDir) {
    settings.renderScale = std::clamp(settings.renderScale, 0.25f, 1.0f);
    depth = buildProgram(settings.dialect, shaders::depthVertex, shaders::depthFragment, "shadow depth");
    depthMatrix = glGetUniformLocation(depth, "uModelLightProjection");
    for (std::size_t mode = 0; mode < interfacePrograms.size(); ++mode) {
      InterfaceProgram& ui = interfacePrograms[mode];
      ui.program = buildProgram(settings.dialect, shaders::interfaceVertex, shaders::interfaceFragment,
                                "interface", "#define IMAGE " + std::to_string(mode) + "\n");
      ui.screenSize = glGetUniformLocation(ui.program, "uScreenSize");
      ui.image = glGetUniformLocation(ui.program, "uImage");
    }

    createShadowMaps();
    createInterfaceBuffers();
    casterBuffers = makeStream(false);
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

  // Fresh stores each frame, so the driver need not wait for last frame's
  // draws; `more` indices follow `indices` in the same buffer.
  template <typename Vertex>
  static void stream(const StreamBuffers& b, const std::vector<Vertex>& vertices,
                     const std::vector<std::uint32_t>& indices,
                     const std::vector<std::uint32_t>* more = nullptr) {
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    const auto bytes = [](const std::vector<std::uint32_t>& v) {
      return static_cast<GLsizeiptr>(v.size() * sizeof(std::uint32_t));
    };
    if (!more) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes(indices), indices.data(), GL_STREAM_DRAW);
      return;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes(indices) + bytes(*more), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, bytes(indices), indices.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, bytes(indices), bytes(*more), more->data());
  }

  ~Impl() {
    for (auto& b : batchBuffers) releaseStream(b);
    for (auto& b : pictureBuffers) releaseStream(b);
    releasePictures();
    releaseStream(casterBuffers);
    releaseShadowMaps();
    sceneTarget.release();
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    glDeleteProgram(depth);
    for (const InterfaceProgram& ui : interfacePrograms) glDeleteProgram(ui.program);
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
    newestMap = nullptr;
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

  // Drawing -------------------------------------------------------------------

  // This frame's shadow casters: the meshes that cast shadows with their
  // bounding spheres inside the light's box.
  void gatherCasters(const glm::mat4& lightViewProjection, Vec3 boxCenterLight, float halfWidth,
                     const glm::mat4& lightView) {
    casters.clear(lightViewProjection);
    casterItems.clear();
    for (const auto& item : frame.items) {
      if (!item.castShadows) continue;
      const Vec3 c = Vec3(lightView * glm::vec4(item.center, 1)) - boxCenterLight;
      if (std::abs(c.x) > halfWidth + item.radius || std::abs(c.y) > halfWidth + item.radius) continue;
      casters.add(item.mesh->revision, item.model,
                  glm::length(item.mesh->boundsCenter) + item.mesh->boundsRadius);
      casterItems.push_back(&item);
    }
    stats.shadowCasters = static_cast<int>(casterItems.size());
  }

  // Draws the gathered casters into a map.
  void drawShadowMap(const ShadowMap& map, const glm::mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glViewport(0, 0, shadowMapTexels, shadowMapTexels);
    // The pass sets its own depth state: it may be the first thing drawn on this context.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    useProgram(stats.shadowPass, depth);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUniformMatrix4fv(depthMatrix, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    for (const DrawItem* item : casterItems) {
      if (item->mesh->batched) {
        batches.addCaster(item->mesh->source, item->model);
        continue;
      }
      const glm::mat4 m = lightViewProjection * item->model;
      glUniformMatrix4fv(depthMatrix, 1, GL_FALSE, glm::value_ptr(m));
      glBindVertexArray(item->mesh->vao);
      drawElements(stats.shadowPass, item->mesh->indexCount);
      glUniformMatrix4fv(depthMatrix, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    }
    if (!batches.casterIndices().empty()) {
      stream(casterBuffers, batches.casterPositions(), batches.casterIndices());
      drawElements(stats.shadowPass, static_cast<GLsizei>(batches.casterIndices().size()));
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // The variant of a pass's lit program a draw needs, in use and given the
  // pass's lighting.
  const LitProgram& useLit(PassCounts& counts, LitPass& pass, bool shadowed, bool textured,
                           bool localLights) {
    shadowed = shadowed && pass.shadows;
    localLights = localLights && !pass.picture;
    const LitProgram& lit =
        pass.picture ? lits.picture(textured) : lits.view(shadowed, localLights, textured);
    useProgram(counts, lit.program);
    GLuint& prepared = pass.prepared[(shadowed ? 1u : 0u) | (textured ? 2u : 0u) | (localLights ? 4u : 0u)];
    if (prepared != lit.program) {
      lit.setLighting(pass.lighting);
      prepared = lit.program;
    }
    return lit;
  }

  static void bindSurfaceTexture(GLuint texture) {
    if (!texture) return;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
  }

  // A large mesh with its own buffers; colour and emission as constant attributes.
  void drawAlone(PassCounts& counts, LitPass& pass, const DrawItem& item) {
    const LitProgram& lit = useLit(counts, pass, receivesShadow(item), item.surface.texture != 0,
                                   pass.localLightsReach(item.center, item.radius));
    lit.setModel(item.model);
    glUniform4fv(lit.textureTransform, 1, glm::value_ptr(item.surface.textureTransform));
    bindSurfaceTexture(item.surface.texture);
    glVertexAttrib3fv(3, glm::value_ptr(item.surface.color));
    glVertexAttrib3fv(4, glm::value_ptr(item.surface.emission));
    glBindVertexArray(item.mesh->vao);
    drawElements(counts, item.mesh->indexCount);
  }

  // Returns the vertices uploaded.
  int uploadBatches(const FrameBatches& from, std::vector<StreamBuffers>& buffers) {
    int vertices = 0;
    const auto& all = from.batches();
    for (std::size_t i = 0; i < all.size(); ++i) {
      vertices += static_cast<int>(all[i].vertices.size());
      if (all[i].empty()) continue;
      if (buffers.size() <= i) buffers.push_back(makeStream(true));
      stream(buffers[i], all[i].vertices, all[i].indices, &all[i].unshadowedIndices);
    }
    return vertices;
  }

  // The small meshes of a view, already in world space: the triangles that
  // need the shadow look-up, then the others, a draw a texture with the
  // program that does just that (grouped so the program seldom changes).
  void drawBatches(PassCounts& counts, LitPass& pass, const FrameBatches& from,
                   const std::vector<StreamBuffers>& buffers) {
    const glm::mat4 identity(1);
    const auto& all = from.batches();
    for (const bool shadowed : {true, false}) {
      for (const bool textured : {false, true}) {
        for (std::size_t i = 0; i < all.size(); ++i) {
          const FrameBatches::Batch& batch = all[i];
          const auto& indices = shadowed ? batch.indices : batch.unshadowedIndices;
          if (indices.empty() || (batch.texture != 0) != textured) continue;
          useLit(counts, pass, shadowed, textured, batch.localLights).setModel(identity);
          bindSurfaceTexture(batch.texture);
          glBindVertexArray(buffers[i].vao);
          drawElements(counts, static_cast<GLsizei>(indices.size()), shadowed ? 0 : batch.indices.size());
        }
      }
    }
  }

  // Everything a view shows; returns the batched vertices. The small parts
  // go first, so the ground under them fails the depth test before it is
  // shaded instead of being shaded and drawn over.
  int drawView(PassCounts& counts, LitPass& pass, const FrameBatches& from,
               std::vector<StreamBuffers>& buffers, const std::vector<const DrawItem*>& large) {
    const int vertices = uploadBatches(from, buffers);
    drawBatches(counts, pass, from, buffers);
    for (const DrawItem* item : large) drawAlone(counts, pass, *item);
    glBindVertexArray(0);
    return vertices;
  }

  // The frame's point and spot lights that can light a pixel in view: a
  // light set to black (a lamp by day) or whose range lies outside the view
  // lights nothing, so it costs no draw anything.
  void addLocalLights(LitLighting& lighting, const Frustum& frustum) const {
    constexpr float kDark = 1.0f / 512;  // below half a step of an 8-bit colour
    lighting.localCount = 0;
    for (int i = 0; i < frame.localCount; ++i) {
      const Light& l = *frame.locals[static_cast<std::size_t>(i)];
      const Vec3 color = rgb(l.color) * l.intensity;
      const float range = std::max(l.range, 0.001f);
      if (std::max({color.r, color.g, color.b}) < kDark) continue;
      if (!frustum.touchesSphere(l.object().position(), range)) continue;
      const auto k = static_cast<std::size_t>(lighting.localCount++);
      lighting.localPosition[k] = glm::vec4(l.object().position(), range);
      lighting.localColor[k] = glm::vec4(color, 1);
      const float cosHalf = l.kind == Light::spot ? std::cos(glm::radians(l.spotAngle * 0.5f)) : -2.0f;
      lighting.localDirection[k] = glm::vec4(l.object().forward(), cosHalf);
    }
  }

  // The sun's direction the shadow maps are drawn along. It is held while
  // the sun turns less than a quarter of a degree from it, so the day-night
  // cycle's slowly turning sun redraws the map about once a second of game
  // time rather than every frame; the shadows then move a few millimetres
  // at a time, and the surfaces' sunlight follows the sun as it is.
  Vec3 mapSunDirection{0};
  Vec3 shadowSunFor(Vec3 toSun) {
    constexpr float kHeld = 0.99999048f;  // the cosine of a quarter degree
    if (glm::dot(mapSunDirection, toSun) < kHeld) mapSunDirection = toSun;
    return mapSunDirection;
  }

  // The sun map sampled this frame, for deciding which meshes it can reach.
  const ShadowMap* sampledMap = nullptr;

  // Whether the sampled sun map reaches any of an item's pixels: its
  // bounding sphere, pushed out by the look-up's normal offset, overlaps the
  // map's square. Outside it the look-up finds full sunlight.
  bool receivesShadow(const DrawItem& item) const {
    if (!sampledMap) return false;
    const glm::vec4 at = sampledMap->worldToMap * glm::vec4(item.center, 1);
    const float reach = (item.radius + sampledMap->offset) / sampledMap->metresAcross;
    return at.x + reach >= 0 && at.x - reach <= 1 && at.y + reach >= 0 && at.y - reach <= 1;
  }

  // How a batched item's triangles use the shadow look-up.
  ShadowLookup shadowLookupOf(const DrawItem& item, Vec3 toSun) const {
    if (!receivesShadow(item)) return {ShadowLookup::none};
    return {ShadowLookup::facingSun, toSun};
  }

  void releasePictures() {
    for (ViewPicture& picture : pictures) picture.release();
    pictures.clear();
  }

  ViewPicture& pictureFor(const TopDownView& view) {
    for (ViewPicture& picture : pictures)
      if (picture.view == &view) return picture;
    pictures.push_back({});
    pictures.back().view = &view;
    return pictures.back();
  }

  GLuint pictureTexture(const TopDownView* view) const {
    for (const ViewPicture& picture : pictures)
      if (picture.view == view && picture.hasPicture) return picture.shown.texture;
    return 0;
  }

  // The light a top-down picture is drawn in.
  struct PictureLight {
    Vec3 ambient;
    Vec3 toSun;
    Vec3 sunColor;
  };
  static constexpr PictureLight kDaylight{Vec3(0), Vec3(0, 1, 0), Vec3(1)};

  // This frame's share of the pictures of the views shown: a whole picture
  // where one is needed now, else the next part of a redraw under way or
  // due; the interface learns what each image shows. Pictures of views gone
  // from the frame are freed.
  void drawPictures(const Environment& env, Vec3 toSun, Vec3 sunColor, double now) {
    for (ViewPicture& picture : pictures) picture.seen = false;
    shownViews.clear();
    for (const TopDownView* view : frame.views) {
      ViewPicture& picture = pictureFor(*view);
      picture.seen = true;
      const PictureLight light = view->daylight ? kDaylight : PictureLight{rgb(env.ambient), toSun, sunColor};
      const Redraw need = redrawNeeded(*view, picture.hasPicture ? &picture.drawn : nullptr, now);
      if (need == Redraw::now) {
        picture.halfDrawn = false;
        picture.drawn = pictureToDraw(*view, now);
        drawPicture(picture.shown, picture.drawn, true, true, view->background, light);
        picture.hasPicture = true;
        ++stats.pictures;
      } else if (picture.halfDrawn) {
        drawPicture(picture.next, picture.pending, false, true, view->background, light);
        std::swap(picture.shown, picture.next);
        picture.drawn = picture.pending;
        picture.halfDrawn = false;
        ++stats.pictures;
      } else if (need == Redraw::soon) {
        picture.pending = pictureToDraw(*view, now);
        drawPicture(picture.next, picture.pending, true, false, view->background, light);
        picture.halfDrawn = true;
      }
      shownViews.push_back({view, picture.hasPicture, picture.drawn});
    }
    for (ViewPicture& picture : pictures)
      if (!picture.seen) picture.release();
    std::erase_if(pictures, [](const ViewPicture& picture) { return !picture.seen; });
  }

  // A picture, or one of its two parts: its small meshes (the batched ones,
  // drawn first, on a cleared target) or its large ones (the ground), which
  // the depth test then keeps under what the first part drew. It looks
  // straight down through an orthographic projection, north up, lit by the
  // sun and the ambient light with no shadows and no fog. Meshes less than
  // two texels across are left out (a map has no use for them; the marks
  // show the machines) and round shapes are drawn coarse.
  void drawPicture(TextureTarget& target, const DrawnPicture& picture, bool small, bool large,
                   Color background, const PictureLight& light) {
    const ShadowMap* viewMap = sampledMap;
    sampledMap = nullptr;  // pictures have no shadows
    if (!target.ensure(picture.texels, picture.texels))
      throw RenderError("the top-down picture framebuffer is incomplete");
    const float half = picture.metresAcross * 0.5f;
    const float texel = picture.metresAcross / static_cast<float>(picture.texels);
    const Vec3 eye(picture.centre.x, kPictureEyeHeight, picture.centre.z);
    const glm::mat4 view = glm::lookAtLH(eye, Vec3(eye.x, 0, eye.z), Vec3(0, 0, 1));
    const glm::mat4 projection = glm::orthoLH_NO(-half, half, -half, half, 1.0f, 2 * kPictureEyeHeight);

    pictureBatches.clear();
    pictureAlone.clear();
    for (const DrawItem& item : frame.items) {
      if (item.radius < texel || (item.mesh->batched ? !small : !large)) continue;
      if (std::abs(item.center.x - eye.x) > half + item.radius ||
          std::abs(item.center.z - eye.z) > half + item.radius)
        continue;
      ++stats.pictureMeshes;
      const Surface& surface = item.surface;
      if (item.mesh->batched)
        pictureBatches.add(item.mesh->pictureSource(), item.model, surface.texture, surface.textureTransform,
                           surface.color, surface.emission, {ShadowLookup::none});
      else
        pictureAlone.push_back(&item);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, picture.texels, picture.texels);
    glDepthMask(GL_TRUE);
    if (small) {
      glClearColor(background.r, background.g, background.b, 1);
      glClearDepthf(1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    useOpaqueState();
    LitPass pass;
    pass.picture = true;
    pass.lighting.viewProjection = projection * view;
    pass.lighting.ambient = light.ambient;
    pass.lighting.toSun = light.toSun;
    pass.lighting.sunColor = light.sunColor;
    drawView(stats.picturePass, pass, pictureBatches, pictureBuffers, pictureAlone);
    ++stats.picturePasses;
    sampledMap = viewMap;
  }

  // The map this frame samples: the newest one when it still shows what
  // this frame's would, else the newest one while a new one is drawn from
  // this frame's casters (which the next frame samples), or the new one
  // itself when there is none before it.
  const ShadowMap& drawShadows(const glm::mat4& lightViewProjection, Vec3 boxCenterLight, float halfWidth,
                               const glm::mat4& lightView, float texel) {
    gatherCasters(lightViewProjection, boxCenterLight, halfWidth, lightView);
    ShadowMap* sampled = newestMap;
    if (!newestMap || !newestMap->drawnFrom.sameAs(casters)) {
      ShadowMap* into = newestMap == &shadowMaps[0] ? &shadowMaps[1] : &shadowMaps[0];
      drawShadowMap(*into, lightViewProjection);
      const glm::mat4 toTexture =
          glm::translate(glm::mat4(1), Vec3(0.5f)) * glm::scale(glm::mat4(1), Vec3(0.5f));
      into->worldToMap = toTexture * lightViewProjection;
      into->offset = texel * 1.5f;
      into->metresAcross = 2 * halfWidth;
      into->drawnFrom.swap(casters);
      stats.shadowMapDrawn = true;
      if (!sampled) sampled = into;
      newestMap = into;
    }
    return *sampled;
  }

  void renderFrame(Scene& scene, Vec2 size) {
    stats = {};
    usedProgram = 0;
    batches.clear();
    const int outWidth = std::max(1, static_cast<int>(size.x));
    const int outHeight = std::max(1, static_cast<int>(size.y));
    if (frame.gather(scene)) {  // maps and pictures of another scene
      newestMap = nullptr;
      releasePictures();
    }

    const Environment& env = frame.environment ? *frame.environment : defaultEnvironment;

    // The view.
    glm::mat4 view(1);
    Vec3 eye(0, 10, -20);
    float fov = 60, nearPlane = 0.1f, farPlane = 600;
    if (const Camera* camera = frame.camera) {
      view = camera->viewMatrix();
      eye = camera->object().position();
      fov = camera->fieldOfView;
      nearPlane = camera->nearPlane;
      farPlane = camera->farPlane;
    } else if (const Object* fallback = frame.cameraFallback) {
      eye = fallback->position();
      view = viewFromPose(eye, fallback->rotation());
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
    if (const Light* sun = frame.sun) {
      toSun = -sun->object().forward();
      sunColor = rgb(sun->color) * sun->intensity;
    }
    const float half = settings.shadowDistance * 0.6f;
    const Vec3 focus = eye + forward * (settings.shadowDistance * 0.5f);
    const Vec3 mapSun = shadowSunFor(toSun);
    const Vec3 up = std::abs(mapSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAtLH(Vec3(0), -mapSun, up);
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
    const bool shadows = glm::length(sunColor) > 0 && (!frame.sun || frame.sun->shadows != Light::noShadows);
    const ShadowMap& sampled =
        shadows ? drawShadows(lightViewProjection, centerLight, half, lightView, texel) : shadowMaps[0];
    sampledMap = shadows ? &sampled : nullptr;

    // Top-down pictures that are due.
    const Time* clock = scene.context().time;
    drawPictures(env, toSun, sunColor, clock ? clock->unscaledTime : 0.0);

    // The scene.
    const bool scaled = settings.renderScale < 0.999f;
    const bool throughTexture = scaled || settings.smoothEdges;
    int width = outWidth, height = outHeight;
    if (scaled) {
      width = std::max(1, static_cast<int>(std::lround(static_cast<float>(outWidth) * settings.renderScale)));
      height =
          std::max(1, static_cast<int>(std::lround(static_cast<float>(outHeight) * settings.renderScale)));
    }
    if (throughTexture) {
      if (!sceneTarget.ensure(width, height)) throw RenderError("the scene's framebuffer is incomplete");
      glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget.fbo);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
    }
    glViewport(0, 0, width, height);
    const Color horizon = env.skyHorizon();
    glClearColor(horizon.r, horizon.g, horizon.b, 1);
    glClearDepthf(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    useOpaqueState();

    LitPass pass;
    pass.shadows = shadows;
    LitLighting& lighting = pass.lighting;
    lighting.viewProjection = viewProjection;
    lighting.ambient = rgb(env.ambient);
    lighting.toSun = toSun;
    lighting.sunColor = sunColor;
    lighting.shadowMatrix = sampled.worldToMap;
    lighting.shadowOffset = sampled.offset;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sampled.texture);
    const Frustum frustum(viewProjection);
    addLocalLights(lighting, frustum);
    lighting.cameraPosition = eye;
    lighting.fogColor = rgb(env.fogColor);
    lighting.fogDensity = env.fogDensity;

    alone.clear();
    for (const auto& item : frame.items) {
      if (!frustum.touchesSphere(item.center, item.radius)) {
        ++stats.culled;
        continue;
      }
      ++stats.drawn;
      const Surface& surface = item.surface;
      if (item.mesh->batched) {
        batches.add(item.mesh->source, item.model, surface.texture, surface.textureTransform, surface.color,
                    surface.emission, shadowLookupOf(item, toSun),
                    pass.localLightsReach(item.center, item.radius));
        continue;
      }
      alone.push_back(&item);
    }
    stats.vertices = drawView(stats.mainPass, pass, batches, batchBuffers, alone);
    if (settings.drawSky)
      sky.draw(skyView(env, view, fov, static_cast<float>(outWidth) / static_cast<float>(outHeight), toSun,
                       sunColor),
               stats.skyPass);
    drawParticles(view, lighting);

    if (throughTexture) {
      glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
      if (settings.smoothEdges) {
        glViewport(0, 0, outWidth, outHeight);
        smoothing.draw(sceneTarget.texture, scaled, stats.smoothingPass);
      } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget.fbo);
        // A whole-number reduction (a half, a quarter) is scaled up by repeating
        // pixels, which is exact and cheaper; other scales are filtered.
        const bool whole =
            outWidth % width == 0 && outHeight % height == 0 && outWidth / width == outHeight / height;
        glBlitFramebuffer(0, 0, width, height, 0, 0, outWidth, outHeight, GL_COLOR_BUFFER_BIT,
                          whole ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
      }
    }

    drawInterface(scene, Vec2(outWidth, outHeight));
  }

  // The sky seen through a view: the view's axes in the world, its colours
  // this frame, and the sun's disc while the sun is up (fading out as it
  // sinks below the horizon).
  static SkyView skyView(const Environment& env, const glm::mat4& view, float fov, float aspect, Vec3 toSun,
                         Vec3 sunColor) {
    const glm::mat4 toWorld = glm::inverse(view);
    const float tanHalf = std::tan(glm::radians(fov) * 0.5f);
    SkyView sky;
    sky.forward = glm::normalize(Vec3(toWorld[2]));
    sky.right = glm::normalize(Vec3(toWorld[0])) * (tanHalf * aspect);
    sky.up = glm::normalize(Vec3(toWorld[1])) * tanHalf;
    sky.horizon = rgb(env.skyHorizon());
    sky.zenith = rgb(env.skyZenith());
    sky.toSun = toSun;
    sky.sunColor = sunColor * std::clamp((toSun.y + 0.02f) / 0.05f, 0.0f, 1.0f);
    return sky;
  }

  // The particle systems over the opaque scene, lit by the ambient light and
  // the sun from above.
  void drawParticles(const glm::mat4& view, const LitLighting& lighting) {
    const Vec3 light = lighting.ambient + lighting.sunColor * std::max(lighting.toSun.y, 0.0f);
    stats.particles = particles.draw(frame.particleSystems,
                                     {view, lighting.viewProjection, lighting.cameraPosition,
                                      glm::min(light, Vec3(1)), lighting.fogColor, lighting.fogDensity},
                                     stats.particlePass);
    usedProgram = 0;
  }

  // The interface in runs of one kind of pixel, each drawn by the program
  // for it: plain colour, font coverage or an image.
  void drawInterface(Scene& scene, Vec2 size) {
    uiList.clear();
    buildInterface(scene, size, font, uiList, shownViews);
    Log* log = scene.context().log;
    stats.interfaceVertices = static_cast<int>(uiList.vertices.size());
    if (uiList.vertices.empty()) return;
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const std::size_t bytes = uiList.vertices.size() * sizeof(UiVertex);
    if (bytes > uiCapacity) uiCapacity = std::max(bytes, uiCapacity * 2);
    // A fresh store each frame, so the driver need not wait for last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiList.vertices.data());
    glActiveTexture(GL_TEXTURE0);
    uiList.collectRuns(uiRuns);
    std::array<bool, 3> prepared{};
    for (const UiRun& run : uiRuns) {
      const InterfaceProgram& ui = interfacePrograms[static_cast<std::size_t>(run.mode)];
      useProgram(stats.interfacePass, ui.program);
      if (!prepared[static_cast<std::size_t>(run.mode)]) {
        glUniform2f(ui.screenSize, size.x, size.y);
        glUniform1i(ui.image, 0);
        prepared[static_cast<std::size_t>(run.mode)] = true;
      }
      if (run.mode == UiVertex::fontCoverage) {
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
      } else if (run.mode == UiVertex::image) {
        const UiTextureSource& source = uiList.batches[run.batch].source;
        GLuint texture = 0;
        if (source.view)
          texture = pictureTexture(source.view);
        else if (source.png)
          texture = textures.textureForPng(*source.png, log);
        else if (source.file)
          texture = textures.textureFor(*source.file, log);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : whiteTexture);
      }
      drawArrays(stats.interfacePass, run.first, run.count);
    }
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
void Renderer::setDrawSky(bool on) { impl_->settings.drawSky = on; }
void Renderer::setSmoothEdges(bool on) { impl_->settings.smoothEdges = on; }

void Renderer::setFont(const Font* font) {
  impl_->font = font;
  if (font && font->atlasWidth() > 0 && font->atlasHeight() > 0)
    impl_->uploadAtlas(font->atlasWidth(), font->atlasHeight(), font->atlas().data());
}

const RenderStats& Renderer::stats() const { return impl_->stats; }
const Camera* Renderer::camera() const { return impl_->frame.camera; }

}  // namespace engine

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/runtime/application.h"

namespace engine {

class Camera;
class Font;
class Scene;

// Which shading language dialect the shaders are compiled for: desktop
// OpenGL 3.3 core or OpenGL ES 3.0 (phones).
enum class ShaderDialect { desktop, embedded };

struct RendererSettings {
  ShaderDialect dialect = ShaderDialect::desktop;
  // The scene is drawn into a framebuffer this fraction of the output size and
  // scaled up; the interface is always drawn at full size.
  float renderScale = 1;
  // 512 texels over the 48 m square the default distance covers: about
  // 9 cm a texel, and a map small enough for a software rasteriser's caches.
  // A reduced render scale reduces it in step.
  int shadowMapSize = 512;
  // Metres of the view ahead of the camera that receive sun shadows.
  float shadowDistance = 40;
  // The sky as a gradient from the horizon's colour up to the zenith's with
  // the sun in it (else the horizon's colour, flat).
  bool drawSky = true;
  // The scene's edges smoothed on the way to the output: the scene is drawn
  // into a texture and a full-screen pass smooths it into the output; at a
  // render scale below 1 that pass is also the one that scales it up. The
  // interface is drawn after it, sharp.
  bool smoothEdges = true;
  // Where material textures are read from.
  std::filesystem::path contentDir{};
};

// What one pass of a frame asked the driver for: draw calls, the triangles
// they held and the times the program in use changed.
struct PassCounts {
  int draws = 0;
  int triangles = 0;
  int programSwitches = 0;
};

// What the last frame drew.
struct RenderStats {
  int drawn = 0;                // scene meshes drawn in the main pass
  int culled = 0;               // scene meshes left out as outside the view
  int shadowCasters = 0;        // meshes in the sun's shadow box
  bool shadowMapDrawn = false;  // the sun's map was drawn (else an earlier one still served)
  int vertices = 0;             // scene vertices of the main pass
  int interfaceVertices = 0;
  int pictures = 0;          // top-down pictures finished this frame (TopDownView)
  int picturePasses = 0;     // passes drawing them: whole, or their small or large meshes
  int pictureMeshes = 0;     // meshes drawn in those passes
  PassCounts shadowPass;     // the sun's map
  PassCounts picturePass;    // the top-down pictures
  PassCounts mainPass;       // the scene through the camera
  PassCounts interfacePass;  // the interface over it
  PassCounts particlePass;   // the particle systems, one draw each
  PassCounts skyPass;        // the sky over the pixels the scene left empty
  PassCounts smoothingPass;  // the scene's texture smoothed onto the output
  int particles = 0;         // particles drawn
};

struct RenderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Draws the scene through its main camera every frame: the MeshRenderers
// in their own materials (and, where an object's whole subtree has none,
// its colliders and wheels as stand-ins) lit by the sun
// (the first directional Light) with a shadow map, a few point and spot
// lights, ambient light and fog; then the sky over the pixels nothing else
// covered, the particles, the edge smoothing (see RendererSettings) and the
// interface in one pass over it. Before the main view it draws the pictures
// of the top-down views whose images are shown, each when it is due
// (redrawNeeded), looking straight down without shadows or fog, into a small
// texture of its own that the image samples: whole when it is needed at
// once, else its small meshes in one frame and the large ones (the ground)
// in the next, while the image goes on showing the last picture. Construct it with a current OpenGL context
// (3.3 core or ES 3.0); it throws RenderError when a shader does not build.
class Renderer : public FrameSystem {
 public:
  explicit Renderer(RendererSettings settings = {});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void render(Scene& scene) override;

  // Draws one frame of the scene, interface included, into an image of
  // width x height pixels (RGBA, bottom row first) instead of the window;
  // for screenshots above the window's resolution. False with the reason
  // when no image of that size can be drawn.
  bool renderToImage(Scene& scene, int width, int height, std::vector<std::uint8_t>& rgba,
                     std::string& error);

  // Pixels of the framebuffer drawn to; until set, the application's screen size.
  void setOutputSize(Vec2 pixels);
  // Clamped to 0.25..1.
  void setRenderScale(float scale);
  float renderScale() const;
  void setDrawSky(bool on);
  void setSmoothEdges(bool on);
  // The font of the interface texts (kept alive by the caller); nullptr: no texts.
  void setFont(const Font* font);

  const RenderStats& stats() const;
  // The camera the last frame was drawn through (see mainCamera); nullptr
  // when there was none. Valid until the scene's objects change.
  const Camera* camera() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

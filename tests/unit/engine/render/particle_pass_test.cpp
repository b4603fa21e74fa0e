// Particle systems drawn by the renderer in the hidden window: bright
// particles over a dark sky, hidden behind what is nearer, gone when there
// are none, in both shading dialects.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "render_gl_fixture.h"

namespace engine::rendertest {
namespace {

constexpr Color kNight{0.02f, 0.02f, 0.05f, 1};

template <GlApi api>
class ParticleDrawTest : public GlTestOn<api> {
 protected:
  // A camera at the origin looking along +Z at a ball of still white
  // particles 6 m ahead, under a sun straight overhead.
  ParticleSystem& brightBall(int count) {
    this->camera({0, 0, 0}, {0, 0, 0});
    this->plainLighting(kNight);
    Object& o = this->scene.createObject("Sparks");
    o.setPosition({0, 0, 6});
    auto& system = o.addComponent<ParticleSystem>();
    system.shape = ParticleSystem::sphere;
    system.radius = 0.6f;
    system.speed = 0;
    system.rate = 0;
    system.startSize = system.endSize = 0.5f;
    system.startColor = system.endColor = {1, 1, 1, 1};
    system.lifetime = 10;
    system.capacity = count;
    system.setCapacity(count);
    system.emit(count);
    return system;
  }
  // How many of the pixels in a square around the centre are bright.
  static int brightPixelsAtCentre() {
    int bright = 0;
    for (int y = kHeight / 2 - 10; y < kHeight / 2 + 10; y += 2)
      for (int x = kWidth / 2 - 10; x < kWidth / 2 + 10; x += 2)
        if (GlTestOn<api>::pixelAt(x, y)[0] > 128) ++bright;
    return bright;
  }
  Renderer makeRenderer() {
    RendererSettings settings;
    settings.dialect = api == GlApi::es30 ? ShaderDialect::embedded : ShaderDialect::desktop;
    return Renderer(settings);
  }
};

using DesktopParticles = ParticleDrawTest<GlApi::core33>;
using EmbeddedParticles = ParticleDrawTest<GlApi::es30>;

TEST_F(DesktopParticles, LiveParticlesAreDrawnInOneInstancedDrawAndNoneWhenCleared) {
  ParticleSystem& system = brightBall(200);
  Renderer renderer;
  draw(renderer);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_GT(brightPixelsAtCentre(), 50);
  EXPECT_EQ(renderer.stats().particles, 200);
  EXPECT_EQ(renderer.stats().particlePass.draws, 1);
  EXPECT_EQ(renderer.stats().particlePass.triangles, 400);
  // The edge of the screen shows the sky.
  EXPECT_PIXEL_NEAR(pixelAt(3, 3), expected(rgb(kNight)), 3);

  system.stop();
  system.clear();
  draw(renderer);
  EXPECT_EQ(brightPixelsAtCentre(), 0);
  EXPECT_EQ(renderer.stats().particlePass.draws, 0);
}

TEST_F(DesktopParticles, AWallNearerThanTheParticlesHidesThem) {
  brightBall(200);
  mesh(MeshRenderer::box, {0, 0, 3}, {4, 4, 0.2f}, {0, 0, 0, 1}, "Wall");
  Renderer renderer;
  draw(renderer);
  EXPECT_EQ(brightPixelsAtCentre(), 0);
  EXPECT_EQ(renderer.stats().particlePass.draws, 1);  // drawn, and the depth test kept them out
}

TEST_F(DesktopParticles, ADisabledSystemIsNotDrawn) {
  ParticleSystem& system = brightBall(200);
  system.setEnabled(false);
  Renderer renderer;
  draw(renderer);
  EXPECT_EQ(brightPixelsAtCentre(), 0);
  EXPECT_EQ(renderer.stats().particles, 0);
}

// Half-transparent particles blend with what is behind them.
TEST_F(DesktopParticles, TranslucentParticlesBlendWithTheSky) {
  ParticleSystem& system = brightBall(1);
  system.clear();
  system.shape = ParticleSystem::point;
  system.startSize = system.endSize = 3;
  system.startColor = system.endColor = {1, 1, 1, 0.5f};
  system.emit(1);
  Renderer renderer;
  draw(renderer);
  // At the centre of the spot its alpha is full: half white over the night sky.
  const auto centre = pixelAt(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(centre[0], 0.5f * 255 + 0.5f * kNight.r * 255, 12);
}

// Particles far into a dense fog take the fog's colour, as the scene does.
TEST_F(DesktopParticles, DistantParticlesFadeIntoTheFog) {
  ParticleSystem& system = brightBall(200);
  system.object().setPosition({0, 0, 60});
  system.clear();
  system.startSize = system.endSize = 4;
  system.emit(200);
  Environment& env = *scene.findFirst<Environment>();
  env.fogColor = {0, 0.5f, 0, 1};
  env.fogDensity = 0.05f;  // 60 m: exp(-9), all fog
  Renderer renderer;
  draw(renderer);
  EXPECT_PIXEL_NEAR(pixelAt(kWidth / 2, kHeight / 2), expected({0, 0.5f, 0}), 6);
}

// A local system's particles are drawn where its object is now; a world
// system's stay where they were born.
TEST_F(DesktopParticles, LocalParticlesAreDrawnWithTheirObject) {
  for (bool world : {true, false}) {
    SCOPED_TRACE(world);
    ParticleSystem& system = brightBall(200);
    system.worldSpace = world;
    system.clear();
    system.object().setPosition({30, 0, 6});  // out of view
    system.emit(200);
    system.object().setPosition({0, 0, 6});
    Renderer renderer;
    draw(renderer);
    EXPECT_EQ(brightPixelsAtCentre() > 50, !world);
    for (Object* root : scene.roots()) root->destroy();
    scene.flushDestroys();
  }
}

TEST_F(EmbeddedParticles, TheEmbeddedDialectDrawsParticlesToo) {
  brightBall(200);
  Renderer renderer = makeRenderer();
  draw(renderer);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_GT(brightPixelsAtCentre(), 50);
}

}  // namespace
}  // namespace engine::rendertest

// The renderer's embedded dialect (GLSL ES 3.00) on an OpenGL ES 3.0
// context, as phones run it; Mesa makes one through EGL under SDL's
// offscreen driver.

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "engine/window/window.h"

namespace engine::rendertest {
namespace {

constexpr int kEsWidth = 320;
constexpr int kEsHeight = 180;
constexpr Color kSky{0.5f, 0.7f, 0.9f, 1};

class EmbeddedDialectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    try {
      window_ = std::make_unique<Window>(WindowSettings{
          .width = kEsWidth, .height = kEsHeight, .resizable = false, .vsync = false, .api = GlApi::es30});
    } catch (const WindowError& e) {
      error_ = e.what();
    }
  }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    if (!window_) GTEST_SKIP() << "cannot open an OpenGL ES 3.0 window: " << error_;
    scene.start();
  }

  static std::array<int, 3> pixelAt(int x, int y) {
    std::array<std::uint8_t, 4> p{};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(x, kEsHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2]};
  }
  static void expectNear(std::array<int, 3> actual, Color wanted, int tolerance) {
    const std::array<float, 3> w{wanted.r, wanted.g, wanted.b};
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_NEAR(actual[c], w[c] * 255, tolerance)
          << "channel " << c << " of (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ")";
  }

  // A camera a little above a wide plane, looking slightly down under a sun
  // straight overhead, with no ambient light or fog; a red interface image
  // over the left quarter of the screen.
  void buildScene() {
    Object& eye = scene.createObject("Camera");
    eye.setPosition({0, 2, 0});
    eye.setEuler({10, 0, 0});
    eye.addComponent<Camera>();
    Object& sun = scene.createObject("Sun");
    sun.setEuler({90, 0, 0});
    sun.addComponent<Light>();
    auto& env = scene.createObject("Environment").addComponent<Environment>();
    env.skyColor = kSky;
    env.ambient = {0, 0, 0, 1};
    env.fogDensity = 0;
    auto& ground = scene.createObject("Ground").addComponent<MeshRenderer>();
    ground.shape = MeshRenderer::plane;
    ground.size = {400, 1, 400};
    Object& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& left = scene.createObject("Left", &canvas);
    auto& rect = left.addComponent<RectElement>();
    rect.setAnchors(Vec2(0), Vec2(0));
    rect.setPivot(Vec2(0));
    rect.setSize(Vec2(480, 1080));
    left.addComponent<Image>().setColor({1, 0, 0, 1});
  }

  Registry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};

 private:
  static inline std::unique_ptr<Window> window_;
  static inline std::string error_;
};

TEST_F(EmbeddedDialectTest, TheContextIsOpenGlEs3) {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(std::string(version).rfind("OpenGL ES 3.", 0), 0u) << version;
  EXPECT_FALSE(epoxy_is_desktop_gl());
}

// Every shader builds in the embedded dialect (the constructor throws
// otherwise), and a frame shows the sky's clear colour, the sunlit ground and
// the interface, at full size and through the reduced-scale target.
TEST_F(EmbeddedDialectTest, TheRendererDrawsSkyGroundAndInterface) {
  buildScene();
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    RendererSettings settings;
    settings.dialect = ShaderDialect::embedded;
    settings.renderScale = scale;
    Renderer renderer(settings);
    renderer.setOutputSize(Vec2(kEsWidth, kEsHeight));
    renderer.render(scene);
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(renderer.stats().drawn, 0);
    for (int x : {kEsWidth / 2, kEsWidth - 3}) expectNear(pixelAt(x, 2), kSky, 3);
    const auto ground = pixelAt(kEsWidth * 3 / 4, kEsHeight - 3);
    EXPECT_GT(ground[0], 150) << "the ground is lit by the sun";
    EXPECT_NEAR(ground[0], ground[1], 3) << "a neutral surface under a white sun";
    EXPECT_NEAR(ground[1], ground[2], 3);
    expectNear(pixelAt(kEsWidth / 8, kEsHeight / 2), {1, 0, 0, 1}, 2);
  }
}

}  // namespace
}  // namespace engine::rendertest

// The renderer's embedded dialect (GLSL ES 3.00) on an OpenGL ES 3.0
// context, as phones run it; Mesa makes one through EGL under SDL's
// offscreen driver.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "render_gl_fixture.h"

namespace engine::rendertest {
namespace {

constexpr Color kSky{0.5f, 0.7f, 0.9f, 1};

class EmbeddedDialectTest : public GlTestOn<GlApi::es30> {
 protected:
  // A camera a little above a wide plane, looking slightly down under a sun
  // straight overhead, with no ambient light or fog; a red interface image
  // over the left quarter of the screen.
  void buildScene() {
    camera({0, 2, 0}, {10, 0, 0});
    plainLighting(kSky);
    mesh(MeshRenderer::plane, {0, 0, 0}, {400, 1, 400}, {1, 1, 1, 1}, "Ground");
    Object& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& left = scene.createObject("Left", &canvas);
    auto& rect = left.addComponent<RectElement>();
    rect.setAnchors(Vec2(0), Vec2(0));
    rect.setPivot(Vec2(0));
    rect.setSize(Vec2(480, 1080));
    left.addComponent<Image>().setColor({1, 0, 0, 1});
  }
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
    draw(renderer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(renderer.stats().drawn, 0);
    for (int x : {kWidth / 2, kWidth - 3})
      EXPECT_PIXEL_NEAR(pixelAt(x, 2), expected({kSky.r, kSky.g, kSky.b}), 3);
    const auto ground = pixelAt(kWidth * 3 / 4, kHeight - 3);
    EXPECT_GT(ground[0], 150) << "the ground is lit by the sun";
    EXPECT_NEAR(ground[0], ground[1], 3) << "a neutral surface under a white sun";
    EXPECT_NEAR(ground[1], ground[2], 3);
    EXPECT_PIXEL_NEAR(pixelAt(kWidth / 8, kHeight / 2), expected({1, 0, 0}), 2);
  }
}

}  // namespace
}  // namespace engine::rendertest

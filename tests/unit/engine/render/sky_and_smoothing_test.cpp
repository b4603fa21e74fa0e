// The sky's gradient and sun, and the edge smoothing of the scene, read
// back from frames drawn in the offscreen window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "render_gl_fixture.h"

namespace engine::rendertest {
namespace {

constexpr Color kZenith{0.1f, 0.2f, 0.9f, 1};
constexpr Color kHorizon{0.9f, 0.8f, 0.6f, 1};

// The window's RGBA bytes, bottom row first.
std::vector<std::uint8_t> readFrame() {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

class SkyTest : public GlTest {
 protected:
  // A camera at 1 m looking 20 degrees up (the bottom row 10 degrees below
  // the horizon, the top row 50 above), a white sun 35 degrees up straight
  // ahead, nothing else in the world.
  SkyTest() {
    eye = &camera({0, 1, 0}, {-20, 0, 0});
    Object& sun = scene.createObject("Sun");
    sun.setEuler({35, 180, 0});  // shining down and back towards the camera
    sun.addComponent<Light>();
    env = &scene.createObject("Environment").addComponent<Environment>();
    env->skyColor = kZenith;
    env->horizonColor = kHorizon;
    env->fogDensity = 0;
  }
  Vec2 sunPixel() const {
    const Vec3 toSun = Vec3(0, std::sin(glm::radians(35.0f)), std::cos(glm::radians(35.0f)));
    Vec2 p{0};
    EXPECT_TRUE(
        eye->find<Camera>()->worldToScreen(eye->position() + toSun * 100.0f, Vec2(kWidth, kHeight), p));
    return p;
  }
  static int sum(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

  Object* eye = nullptr;
  Environment* env = nullptr;
};

// Below the horizon the sky has the horizon's colour; upwards it turns
// steadily from it towards the zenith's, bluer and less red at every step.
TEST_F(SkyTest, TheSkyRunsFromTheHorizonsColourUpToTheZeniths) {
  Renderer renderer;
  draw(renderer);
  EXPECT_PIXEL_NEAR(pixelAt(4, kHeight - 2), expected(rgb(kHorizon)), 3);
  std::array<int, 3> below = pixelAt(4, kHeight - 2);
  for (int y = kHeight * 3 / 4; y >= 0; y -= kHeight / 6) {
    SCOPED_TRACE(y);
    const auto above = pixelAt(4, y);
    EXPECT_GT(above[2], below[2]) << "bluer upwards";
    EXPECT_LT(above[0], below[0]) << "less red upwards";
    below = above;
  }
  const auto top = pixelAt(4, 0);
  EXPECT_LT(std::abs(top[2] - expected(rgb(kZenith))[2]), std::abs(top[2] - expected(rgb(kHorizon))[2]))
      << "fifty degrees up is nearer the zenith's colour than the horizon's";
}

// The sun shows as a white disc where it stands, with a glow that fades
// away from it; a mesh in front hides it, and at night (a black sun) or
// with the sky switched off there is no disc.
TEST_F(SkyTest, TheSunIsADiscWhereItStandsAndOnlyInTheSky) {
  Renderer renderer;
  draw(renderer);
  const Vec2 sun = sunPixel();
  const int x = static_cast<int>(sun.x), y = static_cast<int>(sun.y);
  const auto disc = pixelAt(x, y);
  for (int c = 0; c < 3; ++c) EXPECT_GE(disc[c], 250) << "channel " << c;
  const auto nearSun = pixelAt(x + 25, y);   // about five degrees off
  const auto farSide = pixelAt(x + 120, y);  // about twenty-five degrees off, the same height
  EXPECT_LT(sum(nearSun), sum(disc) - 40);
  EXPECT_GT(sum(nearSun), sum(farSide) + 20) << "the glow fades away from the sun";

  MeshRenderer& screen = mesh(MeshRenderer::box, eye->position() + (Vec3(0, 0.57f, 0.82f) * 10.0f),
                              {3, 3, 0.2f}, {0.2f, 0.6f, 0.2f, 1});
  screen.object().setEuler({-35, 0, 0});
  draw(renderer);
  EXPECT_LT(sum(pixelAt(x, y)), 450) << "a mesh in front of the sun hides it";
  screen.object().setActive(false);

  scene.findByPath("/Sun")->find<Light>()->color = {0, 0, 0, 1};
  draw(renderer);
  EXPECT_LT(sum(pixelAt(x, y)), sum(disc) - 100) << "no disc from a black sun";

  scene.findByPath("/Sun")->find<Light>()->color = {1, 1, 1, 1};
  renderer.setDrawSky(false);
  draw(renderer);
  EXPECT_PIXEL_NEAR(pixelAt(x, y), expected(rgb(kHorizon)), 3);
  EXPECT_PIXEL_NEAR(pixelAt(4, 0), expected(rgb(kHorizon)), 3);  // without the sky: the horizon colour, flat
}

template <GlApi api>
class EdgeSmoothingTest : public GlTestOn<api> {
 protected:
  // A black square turned 30 degrees about the view in front of a white
  // wall that fills the view, both lit flat by a sun behind the camera: a
  // frame of two colours with slanted edges.
  EdgeSmoothingTest() {
    this->camera({0, 0, 0}, {0, 0, 0});
    Object& sun = this->scene.createObject("Sun");
    // Shining along +Z, onto the faces the camera sees; no shadows, so the
    // wall is one flat white.
    sun.addComponent<Light>().shadows = Light::noShadows;
    auto& env = this->scene.createObject("Environment").template addComponent<Environment>();
    env.ambient = {0, 0, 0, 1};
    env.fogDensity = 0;
    this->mesh(MeshRenderer::box, {0, 0, 20}, {80, 80, 1}, {1, 1, 1, 1}, "Wall");
    this->mesh(MeshRenderer::box, {0, 0, 10}, {6, 6, 1}, {0, 0, 0, 1}, "Square")
        .object()
        .setEuler({0, 0, 30});
  }
  static RendererSettings settings(float scale) {
    return {.dialect = api == GlApi::es30 ? ShaderDialect::embedded : ShaderDialect::desktop,
            .renderScale = scale,
            .smoothEdges = false};
  }
  // Pixels that are neither the wall's white nor the square's black.
  static int inBetweenPixels() {
    const std::vector<std::uint8_t> rgba = readFrame();
    int count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
      if (std::max({r, g, b}) > 6 && std::min({r, g, b}) < 249) ++count;
    }
    return count;
  }
};

// The smoothing's cases run on both dialects: the embedded one is what
// phones run.
template <class Api>
class EdgeSmoothingOn : public EdgeSmoothingTest<Api::value> {};
using Apis = ::testing::Types<std::integral_constant<GlApi, GlApi::core33>,
                              std::integral_constant<GlApi, GlApi::es30>>;
TYPED_TEST_SUITE(EdgeSmoothingOn, Apis);

// With smoothing the square's slanted edges get pixels between black and
// white, and without it none, at full scale and when the smoothing also
// scales a half-size scene up; the flat insides keep their colours.
TYPED_TEST(EdgeSmoothingOn, SlantedEdgesGetInBetweenPixelsOnlyWithSmoothing) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    Renderer renderer(this->settings(scale));
    this->draw(renderer);
    EXPECT_EQ(this->inBetweenPixels(), 0);
    renderer.setSmoothEdges(true);
    this->draw(renderer);
    EXPECT_GT(this->inBetweenPixels(), 100) << "the square's edges, about 400 pixels long in all";
    EXPECT_EQ(renderer.stats().smoothingPass.draws, 1);
    EXPECT_PIXEL_NEAR(this->pixelAt(kWidth / 2, kHeight / 2), this->expected({0, 0, 0}), 1);
    EXPECT_PIXEL_NEAR(this->pixelAt(4, 4), this->expected({1, 1, 1}), 1);
  }
}

// At full scale the smoothing changes pixels beside an edge only: wherever
// the sharp frame is one colour over a pixel and its eight neighbours, the
// smoothed frame has the same bytes.
TYPED_TEST(EdgeSmoothingOn, OnlyPixelsBesideAnEdgeChange) {
  Renderer renderer(this->settings(1));
  this->draw(renderer);
  const std::vector<std::uint8_t> sharp = readFrame();
  renderer.setSmoothEdges(true);
  this->draw(renderer);
  const std::vector<std::uint8_t> smoothed = readFrame();
  const auto at = [](int x, int y) { return (static_cast<std::size_t>(y) * kWidth + x) * 4; };
  int changed = 0, flatChanged = 0;
  for (int y = 1; y + 1 < kHeight; ++y)
    for (int x = 1; x + 1 < kWidth; ++x) {
      bool flat = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          for (int c = 0; c < 3; ++c) flat = flat && sharp[at(x + dx, y + dy) + c] == sharp[at(x, y) + c];
      bool same = true;
      for (int c = 0; c < 3; ++c) same = same && smoothed[at(x, y) + c] == sharp[at(x, y) + c];
      changed += same ? 0 : 1;
      flatChanged += flat && !same ? 1 : 0;
    }
  EXPECT_GT(changed, 100);
  EXPECT_EQ(flatChanged, 0);
}

}  // namespace
}  // namespace engine::rendertest

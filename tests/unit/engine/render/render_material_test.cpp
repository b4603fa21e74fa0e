// Materials on screen: textures tiled and shifted by their properties, a
// texture that cannot be read, and a material asset from a content folder.

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/platform/temporary_folder.h"
#include "render_gl_fixture.h"

namespace engine::rendertest {
namespace {

class MaterialRenderTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // 2 x 1 texels: red then blue along u.
    const unsigned char pixels[] = {255, 0, 0, 0, 0, 255};
    const auto file = content.path() / "textures" / "halves.png";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), 2, 1, 3, pixels, 6));
  }

  // Draws the scene of texturedPlane(): the colours on the plane at two
  // points along Z (by default a quarter of the way in from each end).
  std::pair<std::array<int, 3>, std::array<int, 3>> drawPlane(float nearZ = -5, float farZ = 5) {
    Renderer renderer({.contentDir = content.path()});
    draw(renderer);
    const Camera& cam = *scene.findFirst<Camera>();
    Vec2 nearEnd{0}, farEnd{0};
    EXPECT_TRUE(cam.worldToScreen({0, 0, nearZ}, Vec2(kWidth, kHeight), nearEnd));
    EXPECT_TRUE(cam.worldToScreen({0, 0, farZ}, Vec2(kWidth, kHeight), farEnd));
    return {pixelAt(static_cast<int>(nearEnd.x), static_cast<int>(nearEnd.y)),
            pixelAt(static_cast<int>(farEnd.x), static_cast<int>(farEnd.y))};
  }

  // A white-lit 20 m plane seen from straight above, its texture's u
  // running along +Z.
  MeshRenderer& texturedPlane() {
    camera({0, 12, 0}, {90, 0, 0});
    plainLighting({0, 0, 0, 1}, {0, 0, 0, 1}, 0);
    // Ambient light alone (0.8 of it on a floor), so the texels show as they are.
    scene.findFirst<Environment>()->ambient = {1.25f, 1.25f, 1.25f, 1};
    MeshRenderer& plane = mesh(MeshRenderer::plane, {0, 0, 0}, {20, 1, 20}, {1, 1, 1, 1});
    plane.ownMaterial().setTexture(MaterialInstance::mainTexture, "textures/halves.png");
    return plane;
  }

  TemporaryFolder content{"heavyhaul-material-test"};
};

bool reddish(const std::array<int, 3>& p) { return p[0] > 150 && p[2] < 100; }
bool bluish(const std::array<int, 3>& p) { return p[2] > 150 && p[0] < 100; }

TEST_F(MaterialRenderTest, TheTextureSpansTheSurfaceAndItsOffsetShiftsIt) {
  MeshRenderer& plane = texturedPlane();
  const auto [nearEnd, farEnd] = drawPlane();
  EXPECT_TRUE(reddish(nearEnd)) << nearEnd[0] << "," << nearEnd[1] << "," << nearEnd[2];
  EXPECT_TRUE(bluish(farEnd)) << farEnd[0] << "," << farEnd[1] << "," << farEnd[2];

  // Half a texture along u swaps the halves (the texture repeats).
  plane.ownMaterial().setTextureOffset(MaterialInstance::mainTexture, {0.5f, 0});
  const auto [nearShifted, farShifted] = drawPlane();
  EXPECT_TRUE(bluish(nearShifted));
  EXPECT_TRUE(reddish(farShifted));

  // Twice the scale: the texture repeats twice along the plane, so 5 m
  // either side of the middle shows its second half, then its first again.
  plane.ownMaterial().setTextureOffset(MaterialInstance::mainTexture, {0, 0});
  plane.ownMaterial().setTextureScale(MaterialInstance::mainTexture, {2, 1});
  const auto [beforeMiddle, afterMiddle] = drawPlane(-2.5f, 2.5f);
  EXPECT_TRUE(bluish(beforeMiddle));
  EXPECT_TRUE(reddish(afterMiddle));
}

// A texture that cannot be read leaves the surface in its colour, and says
// so once however often it is drawn; paths out of the content folder are
// never opened.
TEST_F(MaterialRenderTest, AnUnreadableTextureDrawsTheColourAloneAndIsReportedOnce) {
  for (const char* file : {"textures/missing.png", "../halves.png", "/etc/passwd"}) {
    SCOPED_TRACE(file);
    MeshRenderer& plane = texturedPlane();
    plane.ownMaterial().setTexture(MaterialInstance::mainTexture, file);
    plane.ownMaterial().setColor(MaterialInstance::mainColor, {0, 0.8f, 0, 1});
    const std::size_t before = log.lines().size();
    const auto [nearEnd, farEnd] = drawPlane();
    drawPlane();
    EXPECT_EQ(log.lines().size(), before + 2);  // one warning for each fresh renderer
    EXPECT_PIXEL_NEAR(nearEnd, expected({0, 1, 0}), 3);
    EXPECT_PIXEL_NEAR(farEnd, expected({0, 1, 0}), 3);
    for (Object* root : scene.roots()) root->destroy();
    scene.flushDestroys();
  }
}

}  // namespace
}  // namespace engine::rendertest

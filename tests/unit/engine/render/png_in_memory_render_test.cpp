// Interface images drawn from PNGs held in memory (pictures that came over
// the network): their pixels on screen, bytes that are not a picture, and
// the textures given back when no image holds the bytes any more.

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <memory>
#include <string>

#include "engine/render/texture_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "render_gl_fixture.h"

namespace engine::rendertest {
namespace {

// An RGB PNG of the pixels, in memory.
std::shared_ptr<const std::string> pngOf(int width, int height, const std::vector<unsigned char>& rgb) {
  auto png = std::make_shared<std::string>();
  const auto append = [](void* out, void* data, int size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  EXPECT_TRUE(stbi_write_png_to_func(append, png.get(), width, height, 3, rgb.data(), width * 3));
  return png;
}

// Red on the left, blue on the right.
std::shared_ptr<const std::string> halves() { return pngOf(2, 1, {255, 0, 0, 0, 0, 255}); }

class PngInMemoryTest : public GlTest {
 protected:
  // A picture over the whole screen, in front of a dark scene.
  Image& fullScreenPicture() {
    camera({0, 2, 0}, {10, 0, 0});
    plainLighting({0, 0, 0, 1});
    Object& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& picture = scene.createObject("Picture", &canvas);
    auto& rect = picture.addComponent<RectElement>();
    rect.setAnchors(Vec2(0), Vec2(1));
    rect.setSize(Vec2(0));
    return picture.addComponent<Image>();
  }
};

TEST_F(PngInMemoryTest, ThePicturesPixelsCoverTheImage) {
  Image& image = fullScreenPicture();
  image.setTexture("textures/not-there.png");  // the bytes are drawn instead
  image.setEncodedPng(halves());
  Renderer renderer;
  draw(renderer);
  EXPECT_PIXEL_NEAR(pixelAt(kWidth / 8, kHeight / 2), expected({1, 0, 0}), 3);
  EXPECT_PIXEL_NEAR(pixelAt(kWidth * 7 / 8, kHeight / 2), expected({0, 0, 1}), 3);
  EXPECT_TRUE(log.lines().empty());
}

// Bytes that are no PNG, a truncated PNG and one too large to decode leave
// the image in its colour, each said once however often it is drawn.
TEST_F(PngInMemoryTest, BytesThatAreNoPictureDrawTheColourAloneAndAreReportedOnce) {
  const std::string whole = *halves();
  const std::string tooLarge = *pngOf(TextureCache::kMaxPngSide + 1, 1,
                                      std::vector<unsigned char>((TextureCache::kMaxPngSide + 1) * 3, 0));
  for (const std::string& bytes :
       {std::string("not a picture"), whole.substr(0, whole.size() / 2), tooLarge}) {
    SCOPED_TRACE(bytes.size());
    Image& image = fullScreenPicture();
    image.setColor({0, 0.8f, 0, 1});
    image.setEncodedPng(std::make_shared<const std::string>(bytes));
    Renderer renderer;
    const std::size_t before = log.lines().size();
    draw(renderer);
    draw(renderer);
    EXPECT_EQ(log.lines().size(), before + 1);
    EXPECT_PIXEL_NEAR(pixelAt(kWidth / 2, kHeight / 2), expected({0, 0.8f, 0}), 3);
    for (Object* root : scene.roots()) root->destroy();
    scene.flushDestroys();
  }
}

// The cache keeps one texture for bytes however many images share them, and
// gives it back once no one holds the bytes and another picture arrives.
TEST_F(PngInMemoryTest, ATextureIsKeptWhileItsBytesAreHeld) {
  TextureCache cache{""};
  auto first = halves();
  const unsigned texture = cache.textureForPng(first, &log);
  ASSERT_NE(texture, 0u);
  EXPECT_EQ(cache.textureForPng(first, &log), texture);
  EXPECT_EQ(cache.pngsKept(), 1u);

  const auto second = halves();
  EXPECT_NE(cache.textureForPng(second, &log), texture);
  EXPECT_EQ(cache.pngsKept(), 2u);

  first.reset();
  EXPECT_EQ(cache.pngsKept(), 2u);  // until another picture arrives
  const auto third = halves();
  EXPECT_NE(cache.textureForPng(third, &log), 0u);
  EXPECT_EQ(cache.pngsKept(), 2u);  // the second and the third
  EXPECT_EQ(cache.textureForPng(nullptr, &log), 0u);
}

}  // namespace
}  // namespace engine::rendertest

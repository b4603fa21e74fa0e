// Top-down pictures drawn by the renderer through SDL's offscreen driver and
// shown in an interface image: the pixels of the map, where things are on
// it, when it is drawn again, and a minimap's marks and arrow over it.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/render/top_down_view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "kits/minimap/minimap.h"
#include "render_gl_fixture.h"

namespace engine::rendertest {
namespace {

constexpr Color kSky{0.5f, 0.7f, 0.9f, 1};
constexpr Color kGrass{0.2f, 0.6f, 0.2f, 1};
constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr Color kBlue{0.1f, 0.2f, 0.9f, 1};
constexpr Color kBackground{0.3f, 0.3f, 0.35f, 1};

// The map image covers screen x 140..320 and the whole height: its centre is
// at (230, 90) and 36 m across make 5 pixels a metre.
constexpr int kMapX = 230, kMapY = 90;
constexpr float kPixelsPerMetre = 5;

std::array<int, 3> rgb8(Color c) {
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
          static_cast<int>(c.b * 255 + 0.5f)};
}

template <class Base>
class MapScene : public Base {
 protected:
  // Under a sun straight overhead with no ambient light: a 30 m square of
  // grass around the origin, a red slab 8 m east of it and a blue one 8 m
  // north; the main camera looks at the sky so only the map shows ground.
  void buildWorld() {
    this->camera({0, 2, 0}, {-30, 0, 0});
    this->plainLighting(kSky);
    this->mesh(MeshRenderer::plane, {0, 0, 0}, {30, 1, 30}, kGrass, "Ground");
    this->mesh(MeshRenderer::box, {8, 0.5f, 0}, {4, 1, 4}, kRed, "East");
    this->mesh(MeshRenderer::box, {0, 0.5f, 8}, {4, 1, 4}, kBlue, "North");
  }
  Image& mapImage() {
    Object& canvas = this->scene.createObject("Canvas");
    canvas.template addComponent<Canvas>();
    Object& map = this->scene.createObject("Map", &canvas);
    auto& rect = map.template addComponent<RectElement>();
    rect.setAnchors(Vec2(0), Vec2(0));
    rect.setPivot(Vec2(0));
    rect.setPosition({840, 0});
    rect.setSize({1080, 1080});
    return map.template addComponent<Image>();
  }
  TopDownView& view(Image& image) {
    auto& view = image.object().template addComponent<TopDownView>();
    view.image = &image;
    view.metresAcross = 36;
    view.pixels = 180;
    view.background = kBackground;
    return view;
  }
  // The map's pixel `east` and `north` metres from its centre.
  static std::array<int, 3> mapAt(float east, float north) {
    return Base::pixelAt(kMapX + static_cast<int>(east * kPixelsPerMetre),
                         kMapY - static_cast<int>(north * kPixelsPerMetre));
  }
};

class TopDownPictureTest : public MapScene<GlTest> {};
class TopDownPictureEsTest : public MapScene<GlTestOn<GlApi::es30>> {};

// Straight down, north up, east right; ground beyond what the scene holds
// shows the view's background.
TEST_F(TopDownPictureTest, ThePictureLooksStraightDownWithNorthUp) {
  buildWorld();
  view(mapImage());
  Renderer renderer;
  draw(renderer);
  EXPECT_EQ(renderer.stats().pictures, 1);
  EXPECT_PIXEL_NEAR(mapAt(0, 0), rgb8(kGrass), 3);
  EXPECT_PIXEL_NEAR(mapAt(8, 0), rgb8(kRed), 3);
  EXPECT_PIXEL_NEAR(mapAt(0, 8), rgb8(kBlue), 3);
  EXPECT_PIXEL_NEAR(mapAt(-8, 0), rgb8(kGrass), 3);
  EXPECT_PIXEL_NEAR(mapAt(0, -8), rgb8(kGrass), 3);
  EXPECT_PIXEL_NEAR(mapAt(17, 0), rgb8(kBackground), 3);
  EXPECT_PIXEL_NEAR(pixelAt(40, 90), rgb8(kSky), 3);  // the main view beside the map
}

// At night a daylight map still shows the ground as a noon sun straight
// overhead would; a map lit by the scene goes as dark as the scene.
TEST_F(TopDownPictureTest, ADaylightMapReadsTheSameAtNight) {
  this->camera({0, 2, 0}, {-30, 0, 0});
  this->plainLighting(kSky, {0, 0, 0, 1}, /*sunIntensity=*/0);
  this->mesh(MeshRenderer::plane, {0, 0, 0}, {30, 1, 30}, kGrass, "Ground");
  Image& image = mapImage();
  TopDownView& map = view(image);
  Renderer byScene;
  draw(byScene);
  EXPECT_PIXEL_NEAR(mapAt(0, 0), rgb8({0, 0, 0, 1}), 3);
  map.daylight = true;
  Renderer byDaylight;  // a picture of its own, drawn afresh
  draw(byDaylight);
  EXPECT_PIXEL_NEAR(mapAt(0, 0), rgb8(kGrass), 3);
}

TEST_F(TopDownPictureEsTest, ThePictureDrawsOnOpenGlEs3) {
  buildWorld();
  view(mapImage());
  RendererSettings settings;
  settings.dialect = ShaderDialect::embedded;
  Renderer renderer(settings);
  draw(renderer);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_PIXEL_NEAR(mapAt(0, 0), rgb8(kGrass), 3);
  EXPECT_PIXEL_NEAR(mapAt(8, 0), rgb8(kRed), 3);
  EXPECT_PIXEL_NEAR(mapAt(0, 8), rgb8(kBlue), 3);
}

// A picture is drawn whole when it is needed at once (the first, another
// scale, the image about to leave it); when its interval has passed or the
// image has used half the margin, the next one is drawn in two parts on two
// frames (the small meshes, then the ground) and swapped in, the image
// showing the last picture meanwhile. In between the image scrolls across
// the last picture, so the map stays centred on its centre. A 36 m map is
// drawn 45 m wide: a 4.5 m margin.
TEST_F(TopDownPictureTest, ThePictureIsRedrawnOnlyWhenDueAndScrollsInBetween) {
  buildWorld();
  TopDownView& map = view(mapImage());
  map.redrawInterval = 0.25f;
  Renderer renderer;
  const auto drawExpecting = [&](int passes, int finished) {
    draw(renderer);
    EXPECT_EQ(renderer.stats().picturePasses, passes);
    EXPECT_EQ(renderer.stats().pictures, finished);
  };
  drawExpecting(1, 1);
  drawExpecting(0, 0);  // the same instant

  // 2 m east of where it was drawn: less than half the margin, no redraw;
  // the red slab (east 6..10 m) now lies 4..8 m east of the centre.
  map.centre = {2, 0, 0};
  time.unscaledTime += 0.1;
  drawExpecting(0, 0);
  EXPECT_PIXEL_NEAR(mapAt(5, 0), rgb8(kRed), 3);
  EXPECT_PIXEL_NEAR(mapAt(9, 0), rgb8(kGrass), 3);
  // The slab moves, but the picture is not due yet: it still shows the old place.
  scene.findByPath("/East")->setPosition({-8, 0.5f, 0});
  drawExpecting(0, 0);
  EXPECT_PIXEL_NEAR(mapAt(5, 0), rgb8(kRed), 3);

  // The interval has passed: the first part, while the image shows the old picture...
  time.unscaledTime += 0.15;
  drawExpecting(1, 0);
  EXPECT_PIXEL_NEAR(mapAt(5, 0), rgb8(kRed), 3);
  // ... and the second, which swaps the new picture in.
  drawExpecting(1, 1);
  EXPECT_PIXEL_NEAR(mapAt(5, 0), rgb8(kGrass), 3);
  EXPECT_PIXEL_NEAR(mapAt(-10, 0), rgb8(kRed), 3);
  drawExpecting(0, 0);

  map.centre = {5, 0, 0};  // 3 m: past half the margin
  drawExpecting(1, 0);
  drawExpecting(1, 1);
  EXPECT_PIXEL_NEAR(mapAt(-13, 0), rgb8(kRed), 3);
  map.centre = {11, 0, 0};  // 6 m: past the whole margin
  drawExpecting(1, 1);
  EXPECT_PIXEL_NEAR(mapAt(2, 0), rgb8(kGrass), 3);  // the grass ends 4 m east of the centre
  EXPECT_PIXEL_NEAR(mapAt(6, 0), rgb8(kBackground), 3);
  map.metresAcross = 30;
  drawExpecting(1, 1);  // another scale

  // A hidden image needs no picture.
  map.image->object().setActive(false);
  time.unscaledTime += 1;
  drawExpecting(0, 0);
}

// The picture has no shadows and no fog: north of a tall block under a low
// sun the main view shows its shadow, the picture the grass as lit as
// anywhere, with none of the fog that a thousand metres of air would add.
TEST_F(TopDownPictureTest, ThePictureHasNoShadowsAndNoFog) {
  buildWorld();
  Object& eye = *scene.findByPath("/Camera");
  eye.setPosition({4, 25, -6});
  eye.setEuler({90, 0, 0});                        // straight down, the block on the left of the screen
  scene.findByPath("/Sun")->setEuler({45, 0, 0});  // shining down towards +Z: shadows fall north
  scene.findFirst<Environment>()->fogDensity = 0.02f;
  mesh(MeshRenderer::box, {-8, 4, -8}, {2, 8, 2}, {1, 1, 1, 1}, "Tower");
  view(mapImage());
  Renderer renderer;
  draw(renderer);
  Vec2 shadow{0}, sunny{0};
  ASSERT_TRUE(eye.find<Camera>()->worldToScreen({-8, 0, -4}, Vec2(kWidth, kHeight), shadow));
  ASSERT_TRUE(eye.find<Camera>()->worldToScreen({-12, 0, -4}, Vec2(kWidth, kHeight), sunny));
  ASSERT_LT(shadow.x, 140);
  ASSERT_LT(sunny.x, 140);
  const auto shaded = pixelAt(static_cast<int>(shadow.x), static_cast<int>(shadow.y));
  const auto lit = pixelAt(static_cast<int>(sunny.x), static_cast<int>(sunny.y));
  EXPECT_LT(shaded[1] + 20, lit[1]);  // the main view has the shadow

  const float sun = std::cos(glm::radians(45.0f));
  const auto grass = rgb8({kGrass.r * sun, kGrass.g * sun, kGrass.b * sun, 1});
  EXPECT_PIXEL_NEAR(mapAt(-8, -4), grass, 3);
  EXPECT_PIXEL_NEAR(mapAt(-12, -4), grass, 3);
}

// A minimap following an object: the picture centred on it, a mark's colour
// where the marked object is, and the arrow at the centre pointing where the
// object faces.
TEST_F(TopDownPictureTest, AMinimapShowsItsMarksAndArrowOverThePicture) {
  camera({0, 2, 0}, {-30, 0, 0});
  plainLighting(kSky);
  mesh(MeshRenderer::plane, {20, 0, -10}, {30, 1, 30}, kGrass, "Ground");
  mesh(MeshRenderer::box, {28, 0.5f, -10}, {4, 1, 4}, kRed, "East");
  Object& truck = scene.createObject("Truck");
  truck.setPosition({20, 1, -10});
  truck.setEuler({0, 90, 0});  // facing east
  Object& beacon = scene.createObject("Beacon");
  beacon.setPosition({20, 0, -4});
  Image& image = mapImage();
  auto& minimap = image.object().addComponent<kits::Minimap>();
  minimap.image = &image;
  minimap.metresAcross = 36;
  minimap.pixels = 180;
  minimap.markSize = 120;   // 20 px on this 180 px high screen
  minimap.arrowSize = 240;  // 40 px
  minimap.arrowColor = {1, 1, 1, 1};
  minimap.marks.push_back({&beacon, {1, 0.9f, 0, 1}, true});
  minimap.setTarget(&truck);
  scene.runFirstFrames();
  scene.runLateFrame();
  Renderer renderer;
  draw(renderer);
  EXPECT_PIXEL_NEAR(mapAt(8, 0), rgb8(kRed), 3);             // the map centred on the truck
  EXPECT_PIXEL_NEAR(mapAt(0, 6), rgb8({1, 0.9f, 0, 1}), 3);  // the beacon's mark, 6 m north
  EXPECT_PIXEL_NEAR(mapAt(2, 0), rgb8({1, 1, 1, 1}), 3);     // the arrow's body, ahead of the centre
  EXPECT_PIXEL_NEAR(mapAt(0, 3.2f), rgb8(kGrass), 3);        // nothing beside the arrow

  // Turned to face north: the arrow's body now lies north of the centre.
  truck.setEuler({0, 0, 0});
  scene.runFirstFrames();
  scene.runLateFrame();
  draw(renderer);
  EXPECT_PIXEL_NEAR(mapAt(0, 2), rgb8({1, 1, 1, 1}), 3);
  EXPECT_PIXEL_NEAR(mapAt(3.2f, 0), rgb8(kGrass), 3);
}

}  // namespace
}  // namespace engine::rendertest

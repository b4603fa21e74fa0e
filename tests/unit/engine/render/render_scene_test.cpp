#include <gtest/gtest.h>

#include <utility>

#include "engine/physics/collider.h"
#include "engine/physics/wheel.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "render_gl_fixture.h"

namespace engine::rendertest {
namespace {

constexpr Color kSky{0.5f, 0.7f, 0.9f, 1};
constexpr Color kGrass{0.2f, 0.6f, 0.2f, 1};

class RendererTest : public GlTest {};

// The camera looks a little down over a wide green plane: sky at the top of
// the screen, ground at the bottom, at full and at reduced render scale.
TEST_F(RendererTest, SkyAboveAndLitGroundBelow) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    camera({0, 2, 0}, {10, 0, 0});
    plainLighting(kSky);
    mesh(MeshRenderer::plane, {0, 0, 0}, {400, 1, 400}, kGrass);
    Renderer renderer({.renderScale = scale});
    draw(renderer);
    for (int x : {2, kWidth / 2, kWidth - 3}) {
      EXPECT_PIXEL_NEAR(pixelAt(x, 2), expected({kSky.r, kSky.g, kSky.b}), 3);
      EXPECT_PIXEL_NEAR(pixelAt(x, kHeight - 3), expected({kGrass.r, kGrass.g, kGrass.b}), 4);
    }
    for (Object* root : scene.roots()) root->destroy();
    scene.flushDestroys();
  }
}

// A box held above the ground under a sun straight overhead darkens the
// ground below it to the ambient light alone; the ground beside it stays lit.
TEST_F(RendererTest, TheSunCastsShadows) {
  Object& eye = camera({0, 6, 0}, {25, 0, 0});
  plainLighting(kSky, {0.2f, 0.2f, 0.2f, 1});
  mesh(MeshRenderer::plane, {0, 0, 0}, {400, 1, 400}, kGrass);
  mesh(MeshRenderer::box, {0, 3, 12}, {2, 2, 2}, {1, 1, 1, 1});
  Renderer renderer;
  draw(renderer);
  const Camera& cam = *eye.find<Camera>();
  Vec2 shaded{0}, lit{0};
  ASSERT_TRUE(cam.worldToScreen({0, 0, 12}, Vec2(kWidth, kHeight), shaded));
  ASSERT_TRUE(cam.worldToScreen({4, 0, 12}, Vec2(kWidth, kHeight), lit));
  const auto inShadow = pixelAt(static_cast<int>(shaded.x), static_cast<int>(shaded.y));
  const auto inSun = pixelAt(static_cast<int>(lit.x), static_cast<int>(lit.y));
  // Ambient 0.2 (times 0.8 + 0.2 for a floor) against ambient plus a full sun.
  EXPECT_PIXEL_NEAR(inShadow, expected(Vec3(kGrass.r, kGrass.g, kGrass.b) * 0.2f), 4);
  EXPECT_PIXEL_NEAR(inSun, expected(Vec3(kGrass.r, kGrass.g, kGrass.b) * 1.2f), 4);
  EXPECT_GT(renderer.stats().shadowCasters, 0);
}

// A sun whose shadow mode is none lights the ground under the box too.
TEST_F(RendererTest, ASunWithoutShadowsCastsNone) {
  Object& eye = camera({0, 6, 0}, {25, 0, 0});
  plainLighting(kSky, {0.2f, 0.2f, 0.2f, 1});
  scene.findByPath("/Sun")->find<Light>()->shadows = Light::noShadows;
  mesh(MeshRenderer::plane, {0, 0, 0}, {400, 1, 400}, kGrass);
  mesh(MeshRenderer::box, {0, 3, 12}, {2, 2, 2}, {1, 1, 1, 1});
  Renderer renderer;
  draw(renderer);
  Vec2 under{0};
  ASSERT_TRUE(eye.find<Camera>()->worldToScreen({0, 0, 12}, Vec2(kWidth, kHeight), under));
  EXPECT_PIXEL_NEAR(pixelAt(static_cast<int>(under.x), static_cast<int>(under.y)),
                    expected(Vec3(kGrass.r, kGrass.g, kGrass.b) * 1.2f), 4);
}

// The same scene by day and then at night, changed between frames of one
// renderer as the day-night cycle does: the sky follows the fog down to
// dark, the ground is dark but for the pool of a lamp tinted orange.
TEST_F(RendererTest, NightIsADarkFrameWithLitLamps) {
  Object& eye = camera({0, 6, -6}, {30, 0, 0});
  Environment& env = plainLighting(kSky, {0.3f, 0.3f, 0.3f, 1});
  env.skyFollowsFog = true;
  env.fogColor = env.skyFogColor;
  mesh(MeshRenderer::plane, {0, 0, 0}, {400, 1, 400}, {0.8f, 0.8f, 0.8f, 1});
  Object& lamp = scene.createObject("Lamp");
  lamp.setPosition({0, 2, 4});
  auto& light = lamp.addComponent<Light>();
  light.kind = Light::point;
  light.range = 5;
  light.intensity = 2;
  light.color = {0, 0, 0, 1};  // off by day
  Renderer renderer;
  const Camera& cam = *eye.find<Camera>();
  Vec2 pool{0}, away{0};
  ASSERT_TRUE(cam.worldToScreen({0, 0, 4}, Vec2(kWidth, kHeight), pool));
  ASSERT_TRUE(cam.worldToScreen({8, 0, 4}, Vec2(kWidth, kHeight), away));
  const auto at = [](Vec2 p) { return pixelAt(static_cast<int>(p.x), static_cast<int>(p.y)); };

  draw(renderer);
  EXPECT_PIXEL_NEAR(pixelAt(kWidth / 2, 2), expected({kSky.r, kSky.g, kSky.b}), 3);  // the day's sky as set
  const auto dayGround = at(away);

  env.ambient = {0.03f, 0.04f, 0.08f, 1};
  env.fogColor = {0.04f, 0.05f, 0.09f, 1};
  scene.findByPath("/Sun")->find<Light>()->color = {0, 0, 0, 1};
  light.color = {1, 0.6f, 0.2f, 1};
  draw(renderer);
  const auto sky = pixelAt(kWidth / 2, 2);
  EXPECT_LT(sky[0] + sky[1] + sky[2], 60) << "a night sky";
  const auto dark = at(away);
  EXPECT_LT(dark[0] + dark[1] + dark[2], (dayGround[0] + dayGround[1] + dayGround[2]) / 8);
  const auto lit = at(pool);
  EXPECT_GT(lit[0], 100) << "the lamp's pool";
  EXPECT_GT(lit[0], lit[2] + 40) << "in the lamp's warm colour";
}

TEST(EnvironmentSky, BothSkyColoursFollowTheFogOnlyWhenAskedTo) {
  Environment env;
  env.skyColor = {0.5f, 0.6f, 0.8f, 1};
  env.horizonColor = {0.8f, 0.4f, 0.2f, 1};
  env.skyFogColor = {0.8f, 0.8f, 0.8f, 1};
  env.fogColor = {0.4f, 0.2f, 0.0f, 1};
  EXPECT_EQ(env.skyZenith(), env.skyColor);
  EXPECT_EQ(env.skyHorizon(), env.horizonColor);
  env.skyFollowsFog = true;
  const Color halfRedQuarterGreenNoBlue = env.skyZenith();
  EXPECT_FLOAT_EQ(halfRedQuarterGreenNoBlue.r, 0.25f);
  EXPECT_FLOAT_EQ(halfRedQuarterGreenNoBlue.g, 0.15f);
  EXPECT_FLOAT_EQ(halfRedQuarterGreenNoBlue.b, 0.0f);
  const Color horizon = env.skyHorizon();
  EXPECT_FLOAT_EQ(horizon.r, 0.4f);
  EXPECT_FLOAT_EQ(horizon.g, 0.1f);
  EXPECT_FLOAT_EQ(horizon.b, 0.0f);
  env.fogColor = {1, 1, 1, 1};            // brighter than the reference: clamped to 1
  env.skyFogColor = {0.25f, 0.8f, 0, 1};  // a black reference channel keeps the sky's own
  const Color bright = env.skyZenith();
  EXPECT_FLOAT_EQ(bright.r, 1.0f);
  EXPECT_FLOAT_EQ(bright.g, 0.75f);
  EXPECT_FLOAT_EQ(bright.b, 0.8f);
}

// Each frame samples the sun map drawn the frame before (the first frame its
// own), so a shadow follows its caster one frame late.
TEST_F(RendererTest, ShadowsFollowTheirCastersAFrameLate) {
  Object& eye = camera({0, 6, 0}, {25, 0, 0});
  plainLighting(kSky, {0.2f, 0.2f, 0.2f, 1});
  mesh(MeshRenderer::plane, {0, 0, 0}, {400, 1, 400}, kGrass);
  MeshRenderer& box = mesh(MeshRenderer::box, {0, 3, 12}, {2, 2, 2}, {1, 1, 1, 1});
  Renderer renderer;
  const Camera& cam = *eye.find<Camera>();
  Vec2 first{0}, second{0};
  ASSERT_TRUE(cam.worldToScreen({0, 0, 12}, Vec2(kWidth, kHeight), first));
  ASSERT_TRUE(cam.worldToScreen({4, 0, 12}, Vec2(kWidth, kHeight), second));
  const auto shaded = [&](Vec2 at) {
    return pixelAt(static_cast<int>(at.x), static_cast<int>(at.y))[1] < 80;
  };
  draw(renderer);
  EXPECT_TRUE(shaded(first));
  box.object().setPosition({4, 3, 12});
  draw(renderer);
  EXPECT_TRUE(shaded(first));
  EXPECT_FALSE(shaded(second));
  draw(renderer);
  EXPECT_FALSE(shaded(first));
  EXPECT_TRUE(shaded(second));
}

// A still scene draws the sun's map once and samples it from then on;
// anything that changes what the map shows (a caster's pose by any amount,
// a caster gone or come, the view moving the shadow box, the sun turning)
// draws it again, and the shadow follows a frame late as it does when every
// frame draws its map.
TEST_F(RendererTest, TheSunMapIsDrawnAgainOnlyWhenWhatItShowsChanges) {
  struct Scene3 {
    Object* eye;
    Object* sun;
    Object* box;
    Object* spare;  // a second box 4 m aside, inactive until a case shows it
  };
  struct Case {
    const char* name;
    void (*change)(Scene3&);
    bool redrawn;
    bool shadedUnder, shadedAside;  // the ground under the box's first place and 4 m aside
  };
  const Case cases[] = {
      {"nothing", [](Scene3&) {}, false, true, false},
      {"the caster moves a millimetre",
       [](Scene3& s) {
         s.box->setPosition({0.001f, 3, 12});
       },
       true, true, false},
      {"the caster moves aside",
       [](Scene3& s) {
         s.box->setPosition({4, 3, 12});
       },
       true, false, true},
      {"the caster turns",
       [](Scene3& s) {
         s.box->setEuler({0, 45, 0});
       },
       true, true, false},
      {"the caster goes", [](Scene3& s) { s.box->setActive(false); }, true, false, false},
      {"a caster comes", [](Scene3& s) { s.spare->setActive(true); }, true, true, true},
      {"the view moves",
       [](Scene3& s) {
         s.eye->setPosition({0.5f, 6, 0});
       },
       true, true, false},
      {"the sun turns",
       [](Scene3& s) {
         s.sun->setEuler({85, 0, 0});
       },
       true, true, false},
      // As the day-night cycle turns it a little every frame: the map waits
      // until the sun has turned a quarter of a degree.
      {"the sun turns a tenth of a degree",
       [](Scene3& s) {
         s.sun->setEuler({89.9f, 0, 0});
       },
       false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene3 s{&camera({0, 6, 0}, {25, 0, 0}), nullptr, nullptr, nullptr};
    plainLighting(kSky, {0.2f, 0.2f, 0.2f, 1});
    s.sun = scene.findByPath("/Sun");
    mesh(MeshRenderer::plane, {0, 0, 0}, {400, 1, 400}, kGrass);
    s.box = &mesh(MeshRenderer::box, {0, 3, 12}, {2, 2, 2}, {1, 1, 1, 1}).object();
    s.spare = &mesh(MeshRenderer::box, {4, 3, 12}, {2, 2, 2}, {1, 1, 1, 1}).object();
    s.spare->setActive(false);
    Renderer renderer;
    draw(renderer);
    EXPECT_TRUE(renderer.stats().shadowMapDrawn) << "the first frame has no map to sample";
    draw(renderer);
    EXPECT_FALSE(renderer.stats().shadowMapDrawn) << "a still scene samples the map it has";
    c.change(s);
    draw(renderer);
    EXPECT_EQ(renderer.stats().shadowMapDrawn, c.redrawn);
    draw(renderer);
    EXPECT_FALSE(renderer.stats().shadowMapDrawn);
    const Camera& cam = *s.eye->find<Camera>();
    const auto shaded = [&](Vec3 ground) {
      Vec2 at{0};
      EXPECT_TRUE(cam.worldToScreen(ground, Vec2(kWidth, kHeight), at));
      return pixelAt(static_cast<int>(at.x), static_cast<int>(at.y))[1] < 80;
    };
    EXPECT_EQ(shaded({0, 0, 12}), c.shadedUnder);
    EXPECT_EQ(shaded({4, 0, 12}), c.shadedAside);
    for (Object* root : scene.roots()) root->destroy();
    scene.flushDestroys();
  }
}

// Objects with colliders and wheels but no mesh still show: a machine's box
// in its tag's colour, wheels dark, a height field as brownish ground; a
// MeshRenderer on the object takes over from its collider.
TEST_F(RendererTest, CollidersWithoutMeshesDrawInTheirTagsColours) {
  enum class Expect { yellow, darkRed, dark, ground, meshBlue };
  struct Case {
    const char* what;
    const char* tag;
    bool wheel;
    bool field;
    bool withMesh;
    Expect expect;
  };
  const Case cases[] = {
      {"machine", "Vehicle", false, false, false, Expect::yellow},
      {"trailer", "Trailer", false, false, false, Expect::darkRed},
      {"wheel", "Untagged", true, false, false, Expect::dark},
      {"ground", "Untagged", false, true, false, Expect::ground},
      {"machine with a mesh", "Vehicle", false, false, true, Expect::meshBlue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Registry types;
    Scene local{Scene::Context{&types, &time, &log, nullptr}};
    local.start();
    Object& eye = local.createObject("Camera");
    eye.setPosition({0, 0, -6});
    eye.addComponent<Camera>();
    Object& light = local.createObject("Sun");
    light.setEuler({0, 0, 0});  // shining along +Z: straight onto the faces the camera sees
    light.addComponent<Light>();
    auto& env = local.createObject("Environment").addComponent<Environment>();
    env.ambient = {0, 0, 0, 1};
    env.fogDensity = 0;
    env.skyColor = env.horizonColor = {0, 0, 1, 1};
    Object& thing = local.createObject("Thing");
    thing.setTag(c.tag);
    if (c.wheel) {
      thing.setEuler({0, 90, 0});  // axle along the view: the tread's disc faces the camera
      thing.addComponent<Wheel>().radius = 1.5f;
    } else if (c.field) {
      eye.setPosition({0, 10, 0});
      eye.setEuler({90, 0, 0});
      light.setEuler({90, 0, 0});
      auto& ground = thing.addComponent<Collider>();
      ground.shape = Collider::heightField;
      ground.size = {40, 1, 40};
      ground.resolution = 3;
      ground.heights.assign(9, 0.0f);
    } else {
      thing.addComponent<Collider>().size = {3, 3, 3};
    }
    if (c.withMesh) {
      auto& m = thing.addComponent<MeshRenderer>();
      m.size = {3, 3, 3};
      m.ownMaterial().setColor(MaterialInstance::mainColor, {0.1f, 0.2f, 0.9f, 1});
    }
    Renderer renderer;
    renderer.setOutputSize(Vec2(kWidth, kHeight));
    renderer.render(local);
    const auto p = pixelAt(kWidth / 2, kHeight / 2);
    switch (c.expect) {
      case Expect::yellow:
        EXPECT_GT(p[0], 200);
        EXPECT_GT(p[1], 120);
        EXPECT_LT(p[2], 60);
        break;
      case Expect::darkRed:
        EXPECT_GT(p[0], 80);
        EXPECT_LT(p[0], 160);
        EXPECT_LT(p[1], 40);
        EXPECT_LT(p[2], 40);
        break;
      case Expect::dark:
        EXPECT_LT(p[0] + p[1] + p[2], 90);
        break;
      case Expect::ground:
        EXPECT_GT(p[0], 60);
        EXPECT_GT(p[1], p[2] + 30);
        EXPECT_LT(p[2], 120);
        break;
      case Expect::meshBlue:
        EXPECT_PIXEL_NEAR(p, expected({0.1f, 0.2f, 0.9f}), 4);
        break;
    }
  }
}

TEST_F(RendererTest, MeshesOutsideTheViewAreCulled) {
  camera({0, 0, 0}, {0, 0, 0});
  plainLighting(kSky);
  mesh(MeshRenderer::box, {0, 0, 10}, {1, 1, 1}, kGrass, "Ahead");
  mesh(MeshRenderer::sphere, {0, 0, -10}, {1, 1, 1}, kGrass, "Behind");
  mesh(MeshRenderer::cylinder, {40, 0, 10}, {1, 1, 1}, kGrass, "FarRight");
  mesh(MeshRenderer::box, {0, 0, 700}, {1, 1, 1}, kGrass, "BeyondTheFarPlane");
  mesh(MeshRenderer::capsule, {0, 0, 20}, {1, 3, 1}, kGrass, "FurtherAhead");
  Renderer renderer;
  draw(renderer);
  EXPECT_EQ(renderer.stats().drawn, 2);
  EXPECT_EQ(renderer.stats().culled, 3);
}

// A point light above dark ground lights the spot beneath it and nothing
// beyond its range; emission shows with no light at all.
TEST_F(RendererTest, PointLightsAndEmission) {
  camera({0, 8, 0}, {90, 0, 0});
  plainLighting({0, 0, 0, 1}, {0, 0, 0, 1}, 0);
  mesh(MeshRenderer::plane, {0, 0, 0}, {100, 1, 100}, {1, 1, 1, 1});
  Object& lamp = scene.createObject("Lamp");
  lamp.setPosition({0, 1, 0});
  auto& light = lamp.addComponent<Light>();
  light.kind = Light::point;
  light.range = 3;
  light.intensity = 2;
  auto& glow = mesh(MeshRenderer::box, {4, 0.5f, 2}, {1, 1, 1}, {0, 0, 0, 1});
  glow.ownMaterial().enableKeyword(MaterialInstance::emissionKeyword);
  glow.ownMaterial().setColor(MaterialInstance::emissionColor, {1, 0, 0, 1});
  Renderer renderer;
  draw(renderer);
  const Camera& cam = *scene.findFirst<Camera>();
  Vec2 below{0}, beyond{0}, box{0};
  ASSERT_TRUE(cam.worldToScreen({0, 0, 0}, Vec2(kWidth, kHeight), below));
  ASSERT_TRUE(cam.worldToScreen({0, 0, -4}, Vec2(kWidth, kHeight), beyond));
  ASSERT_TRUE(cam.worldToScreen({4, 1, 2}, Vec2(kWidth, kHeight), box));
  const auto under = pixelAt(static_cast<int>(below.x), static_cast<int>(below.y));
  EXPECT_GT(under[0], 150);
  EXPECT_PIXEL_NEAR(pixelAt(static_cast<int>(beyond.x), static_cast<int>(beyond.y)), expected({0, 0, 0}), 2);
  EXPECT_PIXEL_NEAR(pixelAt(static_cast<int>(box.x), static_cast<int>(box.y)), expected({1, 0, 0}), 2);
}

// Only meshes a local light reaches pay for it, so the reach must count a
// mesh's extent: a small box whose centre lies beyond the light's range but
// whose near side lies within it shows the light on that side; a box wholly
// beyond stays dark, and so does everything under a lamp set to black.
TEST_F(RendererTest, ALocalLightReachesMeshesByTheirExtent) {
  camera({0, 12, 0}, {90, 0, 0});
  plainLighting({0, 0, 0, 1}, {0, 0, 0, 1}, 0);
  Object& lamp = scene.createObject("Lamp");
  lamp.setPosition({0, 2.5f, 0});
  auto& light = lamp.addComponent<Light>();
  light.kind = Light::point;
  light.range = 3.5f;  // the first box's centre is 3.9 m away, the top's near edge 2.9 m
  light.intensity = 30;
  mesh(MeshRenderer::box, {3.4f, 0.5f, 0}, {2, 1, 2}, {1, 1, 1, 1});  // near side 2.4 m from the lamp
  mesh(MeshRenderer::box, {-6, 0.5f, 0}, {2, 1, 2}, {1, 1, 1, 1});    // wholly beyond
  Renderer renderer;
  draw(renderer);
  const Camera& cam = *scene.findFirst<Camera>();
  const auto at = [&](Vec3 world) {
    Vec2 p{0};
    EXPECT_TRUE(cam.worldToScreen(world, Vec2(kWidth, kHeight), p));
    return pixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  EXPECT_GT(at({2.5f, 1, 0})[0], 40) << "the near side of the box across the range's edge";
  EXPECT_PIXEL_NEAR(at({-5.5f, 1, 0}), expected({0, 0, 0}), 2);
  light.color = {0, 0, 0, 1};
  draw(renderer);
  EXPECT_PIXEL_NEAR(at({2.5f, 1, 0}), expected({0, 0, 0}), 2);
}

// The interface is drawn over the scene at full size, also when the scene is
// drawn at a reduced render scale.
TEST_F(RendererTest, TheInterfaceCoversTheScene) {
  camera({0, 2, 0}, {10, 0, 0});
  plainLighting(kSky);
  Object& canvas = scene.createObject("Canvas");
  canvas.addComponent<Canvas>();
  Object& left = scene.createObject("Left", &canvas);
  auto& rect = left.addComponent<RectElement>();
  rect.setAnchors(Vec2(0), Vec2(0));
  rect.setPivot(Vec2(0));
  rect.setPosition(Vec2(0));
  rect.setSize(Vec2(960, 1080));  // the left half of the reference screen
  left.addComponent<Image>().setColor({1, 0, 0, 1});
  Renderer renderer({.renderScale = 0.5f});
  draw(renderer);
  EXPECT_GT(renderer.stats().interfaceVertices, 0);
  EXPECT_PIXEL_NEAR(pixelAt(kWidth / 4, kHeight / 2), expected({1, 0, 0}), 2);
  EXPECT_PIXEL_NEAR(pixelAt(kWidth * 3 / 4, 2), expected({kSky.r, kSky.g, kSky.b}), 3);
}

// A red panel half the reference screen in size, centred, at half scale:
// on the 320x180 window it covers the middle 80x45 pixels, x 120..200 and
// y 67.5..112.5, and the scene shows around it.
TEST_F(RendererTest, AHalfScalePanelCoversHalfItsSizeAboutItsPivot) {
  camera({0, 2, 0}, {10, 0, 0});
  plainLighting(kSky);
  Object& canvas = scene.createObject("Canvas");
  canvas.addComponent<Canvas>();
  Object& panel = scene.createObject("Panel", &canvas);
  panel.addComponent<RectElement>().setSize(Vec2(960, 540));
  panel.addComponent<Image>().setColor({1, 0, 0, 1});
  panel.setLocalScale({.5f, .5f, 1});
  Renderer renderer;
  draw(renderer);
  const std::pair<int, int> onPanel[] = {{160, 90}, {122, 70}, {197, 110}};
  for (const auto& [x, y] : onPanel) {
    SCOPED_TRACE(::testing::Message() << x << "," << y);
    EXPECT_PIXEL_NEAR(pixelAt(x, y), expected({1, 0, 0}), 2);
  }
  // Inside the unscaled panel (x 80..240, y 45..135) but off the scaled one:
  // sky and grass are both far greener than the panel.
  const std::pair<int, int> offPanel[] = {{100, 90}, {160, 60}, {210, 120}};
  for (const auto& [x, y] : offPanel) EXPECT_GT(pixelAt(x, y)[1], 100) << x << "," << y;
}

}  // namespace
}  // namespace engine::rendertest

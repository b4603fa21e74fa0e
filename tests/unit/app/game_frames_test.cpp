// Frames of the real menu and gameplay scenes drawn at 1280x720, written as
// PNG files and read back from them: the checks are on what a player sees,
// not on exact bytes.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "engine/render/font.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_geometry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/banner_reklam.h"
#include "game/effects/light_manager.h"
#include "game/player/highlight.h"
#include "game/player/player_pickup.h"
#include "game_window_fixture.h"

namespace game::windowtest {
namespace {

using engine::Vec2;
using engine::Vec3;

// A PNG as read from its file: 8-bit RGB, rows top-down.
class Picture {
 public:
  // Throws when the file can't be loaded, which GoogleTest reports as a failure of the running
  // test, so callers need no check.
  static Picture read(const std::filesystem::path& path) {
    int width = 0, height = 0, channels = 0;
    // The final 3 makes stb convert to RGB whatever the file holds. `channels` receives the file's
    // own count and must not be used as the stride.
    stbi_uc* data = stbi_load(path.string().c_str(), &width, &height, &channels, 3);
    if (!data) throw std::runtime_error("cannot read " + path.string() + ": " + stbi_failure_reason());
    Picture picture;
    picture.width = width;
    picture.height = height;
    // The pixels are copied into the vector because stb owns `data`, which is gone after
    // stbi_image_free.
    picture.pixels.assign(data,
                          data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(data);
    return picture;
  }

  // Channels come back as floats from 0 to 255. There is no bounds check, so x and y must lie
  // inside the picture; in a 1280 wide frame, (4, 4) starts at byte (4 * 1280 + 4) * 3 = 15372.
  Vec3 at(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // Calls visit(x, y, colour) for each pixel of a box (clipped to the picture).
  template <class Visit>
  void each(const ScreenBox& box, Visit&& visit) const {
    // Edges are cut to whole pixels and the far edge is excluded: a box from 10.6 with width 5
    // visits x = 10 to 14. A box wholly outside the picture visits nothing.
    const int x0 = std::max(0, static_cast<int>(box.min.x)), y0 = std::max(0, static_cast<int>(box.min.y));
    const int x1 = std::min(width, static_cast<int>(box.min.x + box.size.x));
    const int y1 = std::min(height, static_cast<int>(box.min.y + box.size.y));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) visit(x, y, at(x, y));
  }
  // A box without pixels gives black instead of dividing by zero.
  Vec3 mean(const ScreenBox& box) const {
    Vec3 sum(0);
    int count = 0;
    each(box, [&](int, int, Vec3 c) {
      sum += c;
      ++count;
    });
    return count ? sum / static_cast<float>(count) : Vec3(0);
  }

  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// Scales a 0..1 colour to the range of Picture::at and drops alpha. The result isn't rounded, so
// comparisons with drawn pixels need a small tolerance.
Vec3 bytes(engine::Color c) { return Vec3(c.r, c.g, c.b) * 255.0f; }
// The largest difference in a single channel, not a sum: (10, 20, 30) against (12, 25, 29) gives
// 5.
float channelDistance(Vec3 a, Vec3 b) {
  const Vec3 d = glm::abs(a - b);
  return std::max({d.x, d.y, d.z});
}
bool light(Vec3 c) { return c.x >= 200 && c.y >= 200 && c.z >= 200; }

// Each channel within `tolerance` of the wanted colour.
::testing::AssertionResult colourNear(Vec3 actual, Vec3 wanted, float tolerance) {
  if (channelDistance(actual, wanted) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), wanted (" << wanted.x << ", "
         << wanted.y << ", " << wanted.z << ") within " << tolerance;
}

class GameFramesTest : public GameWindowTest {
 protected:
  // Draws the active scene, writes the frame as a PNG and reads the file back.
  Picture drawAndRead(const std::string& name) {
    // Rendering has to come before the capture, which saves what the window holds. No game frame
    // is run here, so a test that changes input or objects calls runFrames first.
    engine::Renderer& r = renderer();
    r.render(scene());
    const std::filesystem::path path = out.path() / (name + ".png");
    std::string error;
    if (!window().captureFrame(path, 1, error)) throw std::runtime_error(error);
    Picture picture = Picture::read(path);
    // EXPECT is used since ASSERT can't return from a function that yields a Picture.
    EXPECT_EQ(picture.width, kWidth) << name;
    EXPECT_EQ(picture.height, kHeight) << name;
    return picture;
  }

  engine::Renderer& renderer() {
    // Built on first use and kept for the rest of the test. If the font fails to load, the throw
    // comes before a renderer exists.
    if (!renderer_) {
      std::string error;
      font_ = engine::Font::load(engine::Font::defaultPath(), 64, error);
      if (!font_) throw std::runtime_error(error);
      engine::RendererSettings settings;
      settings.contentDir = HH_SOURCE_CONTENT;
      renderer_.emplace(settings);
      renderer_->setOutputSize(screenSize());
      // The renderer is given a pointer into `font_`. Members are destroyed in reverse order, so
      // `font_` has to stay declared before `renderer_` to outlive it.
      renderer_->setFont(&*font_);
    }
    return *renderer_;
  }

  // The gameplay scene past its loading overlay, with the machines settled.
  void playUntilSettled() {
    app->loadScene(1);
    runFrames(600);
    ASSERT_EQ(scene().buildIndex(), 1);
    ASSERT_FALSE(objectAt("/HUD/Canvas/LoadingOverlay/LoadingPanel").activeInScene());
  }
  // Takes the scene's ad banner (up at the top centre 5 s in) down, for a
  // look at the world under it.
  void hideBanner() {
    auto* banner = scene().findFirst<game::BannerReklam>();
    ASSERT_NE(banner, nullptr);
    banner->hideBanner();
    runFrames(1);
  }

  // Looks at `focus` from `distance` m off the machine's left side, a little
  // from above, and counts the pixels of a box about it that change when
  // the parts are hidden: the parts a player would see there.
  // From the machine's left (`side` -1) or right (+1), `distance` out.
  int pixelsShownBy(const std::string& machine, const std::vector<std::string>& parts, const Vec3& focus,
                    float distance, const std::string& name, float side = -1) {
    objectAt("/Backhoe/Rain").setActive(false);  // its streaks would differ between the frames
    const engine::Object& root = objectAt(machine);
    const engine::Camera* camera = engine::mainCamera(scene());
    if (!camera) throw std::runtime_error("no camera");
    engine::Object& eye = const_cast<engine::Object&>(camera->object());
    eye.setPosition(focus + root.right() * (distance * side) + Vec3(0, 0.6f, 0));
    eye.setRotation(root.rotation() * engine::quatFromEuler(Vec3(8, side < 0 ? 90.0f : -90.0f, 0)));
    Vec2 at{0};
    if (!camera->worldToScreen(focus, screenSize(), at))
      throw std::runtime_error("the focus is behind the eye");
    const Picture shown = drawAndRead(name);
    for (const std::string& part : parts) objectAt(machine + "/" + part).setActive(false);
    const Picture hidden = drawAndRead(name + "-hidden");
    for (const std::string& part : parts) objectAt(machine + "/" + part).setActive(true);
    int changed = 0;
    shown.each(ScreenBox{at - Vec2(60), Vec2(120)},
               [&](int x, int y, Vec3 c) { changed += channelDistance(c, hidden.at(x, y)) > 30; });
    return changed;
  }

  engine::TemporaryFolder out;

 private:
  std::optional<engine::Font> font_;
  std::optional<engine::Renderer> renderer_;
};

TEST_F(GameFramesTest, GameplayShowsTheScenesSkyAboveAndGroundBelow) {
  app->prefs().setFloat("TimeOfDay", 720);  // noon
  playUntilSettled();
  hideBanner();
  const Picture frame = drawAndRead("gameplay");
  const auto* environment = scene().findFirst<engine::Environment>();
  ASSERT_NE(environment, nullptr);
  const Vec3 zenith = bytes(environment->skyColor), horizon = bytes(environment->horizonColor);
  EXPECT_TRUE(colourNear(bytes(environment->skyZenith()), zenith, 2)) << "at noon the sky is the scene's own";

  // The top of the view, some twenty degrees up, is between the horizon's
  // colour and the zenith's.
  const ScreenBox top{{kWidth / 2 - 80, 0}, {160, 12}};
  const Vec3 sky = frame.mean(top);
  for (int c = 0; c < 3; ++c) {
    EXPECT_GE(sky[c], std::min(zenith[c], horizon[c]) - 3) << "channel " << c;
    EXPECT_LE(sky[c], std::max(zenith[c], horizon[c]) + 3) << "channel " << c;
  }
  EXPECT_GT(channelDistance(sky, horizon), 4) << "the top of the view is not the horizon's flat colour";

  const ScreenBox bottom{{kWidth / 2 - 40, kHeight - 40}, {80, 32}};
  const Vec3 ground = frame.mean(bottom);
  EXPECT_GT(channelDistance(ground, sky), 40) << "the bottom centre is not the sky";
  // Road, dirt or grass: whichever the camera looks down on, it is far less
  // blue than the sky, and not bluer than it is red.
  EXPECT_LT(ground.z, sky.z - 60) << "the bottom centre is ground, far less blue than the sky";
  EXPECT_LE(ground.z, ground.x + 8) << "ground is grey, brown or green, not blue";
}

// At midnight the sky and the ground are dark and the yard's lamp posts
// throw warm pools of light, which go when the lamps are switched off.
TEST_F(GameFramesTest, AtNightTheFrameIsDarkWithTheLampsLit) {
  const auto warmPixels = [](const Picture& frame, const ScreenBox& box) {
    int warm = 0;
    frame.each(box, [&](int, int, Vec3 c) {
      if (c.x > 70 && c.x > c.z + 35) ++warm;
    });
    return warm;
  };
  const ScreenBox top{{kWidth / 2 - 80, 0}, {160, 12}};
  const ScreenBox ground{{kWidth / 2 - 40, kHeight - 40}, {80, 32}};
  app->prefs().setFloat("TimeOfDay", 0);
  playUntilSettled();
  // The world's light alone: the HUD (its minimap lit by day at any hour,
  // its orange mission markers) is hidden.
  objectAt("/HUD/Canvas").setActive(false);
  hideBanner();
  const ScreenBox yard{{0, kHeight / 4}, {kWidth, kHeight / 4}};
  const Picture night = drawAndRead("night");
  const Vec3 sky = night.mean(top);
  EXPECT_LT(sky.x + sky.y + sky.z, 60) << "a night sky";
  const Vec3 road = night.mean(ground);
  EXPECT_LT(road.x + road.y + road.z, 90) << "dark ground";
  const int litAtNight = warmPixels(night, yard);
  EXPECT_GT(litAtNight, 400) << "the lamps light the yard";

  for (const char* lamp : {"/World/Site/LampPostWest/Lamp", "/World/Site/LampPostEast/Lamp"})
    objectAt(lamp).find<engine::Light>()->setEnabled(false);
  runFrames(2);
  const Picture unlit = drawAndRead("night-without-lamps");
  EXPECT_LT(warmPixels(unlit, yard), litAtNight / 4) << "the warm light is the lamps'";
}

// Facing the jerrycan on foot, it glows in its highlight's warm yellow;
// with the glow switched off the same pixels show its plain red paint.
TEST_F(GameFramesTest, AnItemInReachGlowsInItsHighlight) {
  app->prefs().setFloat("TimeOfDay", 720);
  playUntilSettled();
  engine::Object& player = objectAt("/Player");
  player.setPosition({8.5f, 1, -10.2f});
  player.setEuler({0, 0, 0});
  runFrames(3);
  auto* pickup = player.find<PlayerPickup>();
  ASSERT_NE(pickup, nullptr);
  ASSERT_TRUE(objectAt("/HUD/Canvas/FPSControlPanel/PickUpButton").activeInScene())
      << "the jerrycan is in reach";
  const engine::Camera* camera = engine::mainCamera(scene());
  ASSERT_NE(camera, nullptr);
  // The chase camera looks over the player's shoulder; this view looks at
  // the can from its side, 3 m away, for the frames drawn here.
  const Vec3 can = objectAt("/Items/Jerrycan").position();
  engine::Object& eye = const_cast<engine::Object&>(camera->object());
  eye.setPosition(can + Vec3(-3, 1.2f, 0));
  eye.setEuler({20, 90, 0});
  Vec2 at{0};
  ASSERT_TRUE(camera->worldToScreen(can + Vec3(0, 0.1f, 0), screenSize(), at));
  const ScreenBox item{at - Vec2(3), Vec2(6)};
  const Vec3 glowing = drawAndRead("highlighted").mean(item);

  pickup->setEnabled(false);  // nothing turns the glow back on
  objectAt("/Items/Jerrycan").find<Highlight>()->ToggleHighlight(false);
  const Vec3 plain = drawAndRead("plain").mean(item);
  EXPECT_GT(glowing.y, plain.y + 60) << "the glow adds its yellow";
  EXPECT_GT(glowing.x + glowing.y, plain.x + plain.y + 80);
}

// The rain over the yard at noon: its streaks lighten hundreds of pixels of
// the frame, and none once the rain is taken away.
TEST_F(GameFramesTest, RainFallsAcrossTheFrame) {
  app->prefs().setFloat("TimeOfDay", 720);
  playUntilSettled();
  engine::Object& rain = objectAt("/Backhoe/Rain");  // handed to the first vehicle
  const Picture wet = drawAndRead("rain");
  rain.setActive(false);
  const Picture dry = drawAndRead("no-rain");
  int lighter = 0, darker = 0;
  // Above the HUD's bottom row of controls.
  wet.each(ScreenBox{{0, 0}, {kWidth, kHeight * 3 / 5}}, [&](int x, int y, Vec3 c) {
    const Vec3 d = c - dry.at(x, y);
    if (d.x + d.y + d.z > 30) ++lighter;
    if (d.x + d.y + d.z < -30) ++darker;
  });
  EXPECT_GT(lighter, 300) << "streaks of light rain";
  EXPECT_LT(darker, lighter / 10) << "rain lightens what it falls in front of";
}

TEST_F(GameFramesTest, AHudTextIsDrawnInsideItsRect) {
  playUntilSettled();
  const Picture frame = drawAndRead("gameplay-hud");
  const engine::Object& label = objectAt("/HUD/Canvas/StopButton/Label");
  ASSERT_NE(label.find<engine::Text>(), nullptr);
  const Vec3 buttonColour = bytes(objectAt("/HUD/Canvas/StopButton").find<engine::Image>()->color());
  const ScreenBox box = screenBoxOf(label);
  // Stops the test on an empty or tiny rect, where the pixel counts and fractions below would mean
  // little.
  ASSERT_GT(box.size.x * box.size.y, 100) << "the label has a rect on screen";

  int glyphPixels = 0, backgroundPixels = 0;
  Vec2 glyphSum(0);
  // Blended pixels at glyph edges may be neither light nor close to the button's colour; they are
  // counted in neither group.
  frame.each(box, [&](int x, int y, Vec3 c) {
    if (light(c)) {
      ++glyphPixels;
      glyphSum += Vec2(x, y);
    } else if (channelDistance(c, buttonColour) <= 8) {
      ++backgroundPixels;
    }
  });
  const float area = box.size.x * box.size.y;
  EXPECT_GT(glyphPixels, 30) << "light glyph pixels in the label's rect";
  EXPECT_GT(static_cast<float>(backgroundPixels), area / 2) << "the button shows around the text";
  // Too few glyph pixels is already reported above without ending the test, so the division needs
  // its own guard against zero.
  if (glyphPixels > 0) {
    const Vec2 glyphCentre = glyphSum / static_cast<float>(glyphPixels);
    EXPECT_NEAR(glyphCentre.x, box.centre().x, box.size.x * 0.1f) << "the centred text sits mid-rect";
    EXPECT_NEAR(glyphCentre.y, box.centre().y, box.size.y * 0.2f);
  }
}

TEST_F(GameFramesTest, AHeldMenuButtonIsDrawnDarker) {
  const engine::Object& held = objectAt("/Canvas/ContinueButton");
  const engine::Object& other = objectAt("/Canvas/NewGameButton");
  const Vec3 buttonColour = bytes(held.find<engine::Image>()->color());
  // Beside the label on the button's middle line, clear of its glyphs.
  const auto besideLabel = [&](const engine::Object& button) {
    const ScreenBox b = screenBoxOf(button);
    return ScreenBox{b.min + b.size * Vec2(0.04f, 0.4f), b.size * Vec2(0.1f, 0.2f)};
  };

  const Picture released = drawAndRead("menu");
  // The background covers the screen with the picture of the game, dimmed
  // by the image's colour: no brighter than it, with sky above and ground below.
  const engine::Image& background = *objectAt("/Canvas/Background").find<engine::Image>();
  EXPECT_FALSE(background.texture().empty());
  const Vec3 dim = bytes(background.color());
  for (const Vec3 corner : {released.at(4, 4), released.at(kWidth - 5, kHeight - 5)})
    for (int c = 0; c < 3; ++c) EXPECT_LE(corner[c], dim[c] + 2) << "channel " << c;
  EXPECT_GT(channelDistance(released.at(4, 4), released.at(4, kHeight - 5)), 20)
      << "the picture's sky at the top, its ground at the bottom";
  int lightPixels = 0;
  released.each(besideLabel(held), [&](int, int, Vec3 c) { lightPixels += light(c); });
  EXPECT_EQ(lightPixels, 0) << "the sampled strip is clear of the label";
  const Vec3 releasedColour = released.mean(besideLabel(held));
  EXPECT_TRUE(colourNear(releasedColour, buttonColour, 2));

  push(finger(SDL_FINGERDOWN, 41, normalisedCentreOf(held)));
  runFrames(1);
  ASSERT_TRUE(held.find<engine::Button>()->pressed());
  const Picture pressed = drawAndRead("menu-pressed");
  const Vec3 pressedColour = pressed.mean(besideLabel(held));
  EXPECT_LT(pressedColour.x + pressedColour.y + pressedColour.z,
            releasedColour.x + releasedColour.y + releasedColour.z - 30);
  EXPECT_TRUE(colourNear(pressedColour, releasedColour * engine::kPressedShade, 2));
  EXPECT_TRUE(colourNear(pressed.mean(besideLabel(other)), released.mean(besideLabel(other)), 1))
      << "only the held button darkens";

  // Lifted away from the button: released without a click.
  push(finger(SDL_FINGERUP, 41, Vec2(0.02f, 0.02f)));
  runFrames(1);
  EXPECT_FALSE(held.find<engine::Button>()->pressed());
}

// The dump truck's second rear axle: seen from the truck's right side, its
// tyre fills the middle of the view, and hiding the axle's two wheels opens
// that patch onto what is behind them.
TEST_F(GameFramesTest, TheDumpTrucksSecondRearAxleIsDrawn) {
  app->prefs().setFloat("TimeOfDay", 720);
  playUntilSettled();
  // From its right: the repair centre stands close on its left at its start place.
  const Vec3 tyre = objectAt("/DumpTruck/MidRight").position();
  const int shown = pixelsShownBy("/DumpTruck", {"MidLeft", "MidRight"}, tyre, 5, "tandem", 1);
  RecordProperty("changedPixels", shown);
  EXPECT_GT(shown, 120 * 120 / 3) << "the tyre covers much of the box about its hub";
}

// The backhoe's cab door: its frame post, rail, panel, handle and hinges
// show against the cab's glass and body from the machine's left side.
TEST_F(GameFramesTest, TheBackhoesCabDoorIsDrawn) {
  app->prefs().setFloat("TimeOfDay", 720);
  playUntilSettled();
  const engine::Object& backhoe = objectAt("/Backhoe");
  const Vec3 door = backhoe.transformPoint(Vec3(-0.95f, 0.7f, -0.9f));
  const std::vector<std::string> parts{"DoorPostRear", "DoorRail",      "DoorPanel",   "DoorHandle",
                                       "DoorHinges",   "DoorSeamFront", "DoorSeamRear"};
  const int shown = pixelsShownBy("/Backhoe", parts, door, 4, "backhoe-door");
  RecordProperty("changedPixels", shown);
  EXPECT_GT(shown, 800) << "the door's frame and panel are drawn";
}

}  // namespace
}  // namespace game::windowtest

// The day-night clock, the lighting it applies, and the LightPreset asset.

#include "game/effects/light_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/render/render_types.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "game/effects/light_preset.h"
#include "game/game_types.h"
#include "game/save/preference_keys.h"

namespace game {
namespace {

using engine::Color;
using engine::Light;
using engine::Vec3;
using ::testing::HasSubstr;

// Darkness at midnight, white at noon: every gradient is black at 0 and 1
// and white at 0.5, so the colour at fraction p is easy to tell.
constexpr const char* kDayNight = R"({"type": "LightPreset", "fields": {
  "AmbientColour": [{"time": 0, "colour": [0, 0, 0]}, {"time": 0.5, "colour": [1, 1, 1]}, {"time": 1, "colour": [0, 0, 0]}],
  "DirectionalColour": [{"time": 0, "colour": [0, 0, 0]}, {"time": 0.5, "colour": [1, 0.5, 0.25]}, {"time": 1, "colour": [0, 0, 0]}],
  "FogColour": [{"time": 0, "colour": [0, 0, 0.2]}, {"time": 0.5, "colour": [0.8, 0.8, 0.8]}, {"time": 1, "colour": [0, 0, 0.2]}]}})";
// Lamps glow orange at night and are off by day.
constexpr const char* kLamps = R"({"type": "LightPreset", "fields": {
  "AmbientColour": [{"time": 0, "colour": [0, 0, 0]}],
  "DirectionalColour": [{"time": 0, "colour": [1, 0.6, 0.2]}, {"time": 0.5, "colour": [0, 0, 0]}, {"time": 1, "colour": [1, 0.6, 0.2]}],
  "FogColour": [{"time": 0, "colour": [0, 0, 0]}]}})";

// A scene with a sun, an environment, a day-night component and three
// lamps: one casting shadows, one without, one spot casting soft shadows.
std::string sceneWith(const std::string& managerFields) {
  // The fields text is pasted straight after a comma inside the LightManager's JSON object, so it
  // must hold at least one member and have no comma at either end. The lamp colours 0.1, 0.2, 0.3
  // and the environment's greys match none of the preset colours the tests expect, so a value left
  // untouched can be told from a tinted one.
  return R"({"objects": [
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"kind": 0, "color": [1, 1, 1]}}]},
    {"name": "Environment", "components": [{"type": "Environment", "fields": {"ambient": [0.3, 0.3, 0.3], "fogColor": [0.6, 0.6, 0.6]}}]},
    {"name": "Lamp", "components": [{"type": "Light", "fields": {"kind": 1, "shadows": 1, "color": [0.1, 0.2, 0.3]}}]},
    {"name": "Plain", "components": [{"type": "Light", "fields": {"kind": 1, "shadows": 0, "color": [0.1, 0.2, 0.3]}}]},
    {"name": "Spot", "components": [{"type": "Light", "fields": {"kind": 2, "shadows": 2, "color": [0.1, 0.2, 0.3]}}]},
    {"name": "Sky", "components": [{"type": "LightManager", "fields": {"DirectionalLight": "/Sun", )" +
         managerFields + "}}]}]}";
}

// With a multiplier of 0 the clock stands still, so the hour a test stores is still exactly the
// same after the first frame and can be compared without a tolerance.
constexpr const char* kWithPresets =
    R"("DayNightPreset": "assets/day.json", "LampPreset": "assets/lamps.json", "TimeMultiplier": 0)";

// Each test writes presets and a scene to a temporary content folder, then runs a real application
// over them through start. The data folder belongs to the fixture and not to the application, so
// preferences written by one run are there for the next start within the same test, and each test
// begins with none.
class LightManagerTest : public ::testing::Test {
 protected:
  LightManagerTest() {
    content.write("assets/day.json", kDayNight);
    content.write("assets/lamps.json", kLamps);
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
  }

  // Starts the application on a scene with these LightManager fields and
  // runs its first frame; each frame lasts `frameTime` seconds.
  void start(const std::string& managerFields, float frameTime = 1.0f / 60.0f) {
    // Both files are written again on each call, so one test can start several times with
    // different manager fields.
    content.write("build.json", R"({"scenes": ["scenes/play.json"]})");
    content.write("scenes/play.json", sceneWith(managerFields));
    engine::ApplicationSettings settings{content.path(), data.path()};
    settings.fixedFrameTime = frameTime;
    app = std::make_unique<engine::Application>(registry, log, platform, settings);
    app->start();
    // The preferences are reached through the application, so the hour can be set only once app
    // exists, and it must be set before the first frame, where the manager's clock is expected to
    // show it. With stored empty, whatever the last run left in the data folder stands.
    if (stored) app->prefs().setFloat(keys::TimeOfDay, *stored);
    app->runFrame();
  }
  void quit() {
    // The clock is saved during the application's quit, so that comes before the object goes. The
    // reset matters too: start builds the new application before assigning it, so without it the
    // old one would still be alive beside the new one.
    app->quit();
    app.reset();
  }

  // These helpers dereference what they look up, so they need a started application and a path
  // that exists with the wanted component. The references they return belong to the current scene
  // and must not be kept across quit.
  engine::Scene& scene() { return *app->activeScene(); }
  LightManager& sky() { return *scene().findByPath("/Sky")->find<LightManager>(); }
  Light& light(const char* path) { return *scene().findByPath(path)->find<Light>(); }
  engine::Environment& environment() {
    return *scene().findByPath("/Environment")->find<engine::Environment>();
  }
  float storedTime() { return app->prefs().getFloat(keys::TimeOfDay); }

  // The application is given references to the registry, log and platform, and the platform one to
  // the log. Members are destroyed in reverse order, so app has to stay declared below them.
  engine::TemporaryFolder content;
  engine::TemporaryFolder data;
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::unique_ptr<engine::Application> app;
  // The hour in minutes, 0 to 1440, that start writes to the preferences before the first frame.
  // Empty means write nothing, which is how a test lets a second run pick up what the first one
  // saved.
  std::optional<float> stored;
};

// Only red, green and blue are compared; the alpha in the wanted colours is there to fill the
// type.
void expectColor(const Color& actual, const Color& wanted) {
  EXPECT_NEAR(actual.r, wanted.r, 1e-4f);
  EXPECT_NEAR(actual.g, wanted.g, 1e-4f);
  EXPECT_NEAR(actual.b, wanted.b, 1e-4f);
}

// Compared with a tolerance because the sine and cosine of a right angle in floats leave a tiny
// remainder where the exact answer is 0.
void expectDirection(Vec3 actual, Vec3 wanted) {
  EXPECT_NEAR(actual.x, wanted.x, 1e-4f);
  EXPECT_NEAR(actual.y, wanted.y, 1e-4f);
  EXPECT_NEAR(actual.z, wanted.z, 1e-4f);
}

TEST_F(LightManagerTest, WithNothingStoredTheSceneStartsAtMidnight) {
  start(kWithPresets);
  EXPECT_EQ(sky().TimeOfDay, 0);
  const engine::Quat midnight = engine::quatFromEuler({-90, 170, 0});
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1. The pitch is the day fraction times 360 less 90, which gives -90 at midnight.
  EXPECT_NEAR(std::abs(glm::dot(scene().findByPath("/Sun")->localRotation(), midnight)), 1, 1e-5f);
  expectDirection(scene().findByPath("/Sun")->forward(), {0, 1, 0});  // shining up from below
  expectColor(light("/Sun").color, {0, 0, 0, 1});
  expectColor(environment().ambient, {0, 0, 0, 1});
  expectColor(environment().fogColor, {0, 0, 0.2f, 1});
}

// The sun's heading is 170°, so where it shines across the ground at dawn
// and dusk is the heading's direction or its opposite.
TEST_F(LightManagerTest, TheSunTurnsWithTheHour) {
  const float s = std::sin(glm::radians(170.0f)), c = std::cos(glm::radians(170.0f));
  struct Case {
    float time;
    Vec3 forward;
    Color sun;
  };
  // The pitch is minutes / 1440 * 360 - 90: 360 gives 0, 720 gives 90 and 1080 gives 180, which
  // turns the heading round to its opposite. At fractions 0.25 and 0.75 the sun's gradient is
  // halfway between black and (1, 0.5, 0.25), hence (0.5, 0.25, 0.125) both times.
  const Case cases[] = {
      {360, {s, 0, c}, {0.5f, 0.25f, 0.125f, 1}},     // 06:00 on the horizon, rising
      {720, {0, -1, 0}, {1, 0.5f, 0.25f, 1}},         // noon, straight down
      {1080, {-s, 0, -c}, {0.5f, 0.25f, 0.125f, 1}},  // 18:00 setting on the other side
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.time);
    // Set afresh for each case, because quit has just saved the previous case's hour in the same
    // data folder.
    stored = k.time;
    start(kWithPresets);
    EXPECT_EQ(sky().TimeOfDay, k.time);
    expectDirection(scene().findByPath("/Sun")->forward(), k.forward);
    expectColor(light("/Sun").color, k.sun);
    quit();
  }
}

TEST_F(LightManagerTest, TheClockWrapsWithTheFloatingRemainder) {
  struct Case {
    float start;
    float multiplier;
    float after;  // one frame of one second
  };
  // The new hour is fmod(start + multiplier * 1 s, 1440). For the first case 1440.9 leaves 0.9;
  // for the last, 10 - 1500 = -1490 leaves -50. The clock can therefore be negative, down to just
  // above -1440.
  const Case cases[] = {
      {1439.9f, 1, 0.9f},  // past midnight
      {100, 60, 160},      // a minute a second
      {0.5f, -1, -0.5f},   // the remainder keeps the dividend's sign
      {10, -1500, -50},    // -1490 wraps towards zero
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.start);
    stored = k.start;
    start(R"("DayNightPreset": "assets/day.json", "TimeMultiplier": )" + std::to_string(k.multiplier), 1.0f);
    // Neighbouring floats near 1440 are about 0.00012 apart, so the tolerance has to be wider than
    // that.
    EXPECT_NEAR(sky().TimeOfDay, k.after, 2e-4f);
    quit();
  }
}

TEST_F(LightManagerTest, WithoutAPresetNothingChangesAndQuitStoresTheHourAsItWas) {
  stored = 700;
  start(R"("DayNightPreset": null)", 1.0f);
  app->runFrame();
  EXPECT_EQ(sky().TimeOfDay, 700);
  expectColor(environment().ambient, {0.3f, 0.3f, 0.3f, 1});
  expectColor(light("/Sun").color, {1, 1, 1, 1});
  expectColor(light("/Lamp").color, {0.1f, 0.2f, 0.3f, 1});
  EXPECT_NEAR(
      std::abs(glm::dot(scene().findByPath("/Sun")->localRotation(), engine::quatFromEuler({50, -30, 0}))), 1,
      1e-5f);
  // A wrong value is put in the preferences on purpose: finding 700 there afterwards proves that
  // quit writes the clock even when no preset is set.
  app->prefs().setFloat(keys::TimeOfDay, 5);
  quit();
  // Otherwise start would write 700 itself and the check below would prove nothing.
  stored.reset();
  start(R"("DayNightPreset": null)");
  EXPECT_EQ(storedTime(), 700) << "quit wrote the clock over the 5";
}

TEST_F(LightManagerTest, OnlyLampsThatCastShadowsAreTinted) {
  start(kWithPresets);  // midnight: lamps full on
  // The list takes in the point and spot lights in scene order whether or not they cast shadows.
  // Shadows are looked at when tinting, which is why Plain is in the list and still keeps its own
  // colour.
  EXPECT_EQ(sky().SpotLights, (std::vector<Light*>{&light("/Lamp"), &light("/Plain"), &light("/Spot")}))
      << "the sun is not collected";
  expectColor(light("/Lamp").color, {1, 0.6f, 0.2f, 1});
  expectColor(light("/Spot").color, {1, 0.6f, 0.2f, 1});
  expectColor(light("/Plain").color, {0.1f, 0.2f, 0.3f, 1});
}

TEST_F(LightManagerTest, ALampThatLosesItsShadowsKeepsItsLastTintAndADestroyedOneIsSkipped) {
  start(kWithPresets);
  // The lamp is already in the list with its midnight orange, so this shows that the shadow
  // setting is read again at each tint.
  light("/Lamp").shadows = Light::noShadows;
  scene().findByPath("/Spot")->destroy();
  app->runFrame();
  // UpdateLighting takes a fraction of the day, not minutes. The lamp gradient is black at 0.5, so
  // a lamp still being tinted would turn black here.
  sky().UpdateLighting(0.5f);  // noon: lamps off
  expectColor(light("/Lamp").color, {1, 0.6f, 0.2f, 1});
  // The destroyed lamp's slot stays in place and reads null, so the other entries keep their
  // indices.
  EXPECT_EQ(sky().SpotLights[2], nullptr);
  sky().UpdateLighting(0.25f);  // a destroyed lamp is not reached
}

TEST_F(LightManagerTest, WithControlLightsOffOnlyTheSunIsTinted) {
  start(std::string(kWithPresets) + R"(, "ControlLights": false)");
  sky().UpdateLighting(0.25f);
  // Lamps are not even collected with the switch off, although a lamp preset is set.
  EXPECT_TRUE(sky().SpotLights.empty());
  expectColor(light("/Lamp").color, {0.1f, 0.2f, 0.3f, 1});
  expectColor(light("/Spot").color, {0.1f, 0.2f, 0.3f, 1});
  expectColor(light("/Sun").color, {0.5f, 0.25f, 0.125f, 1});
}

TEST_F(LightManagerTest, TheHourIsKeptAtQuitAndBySaveWatch) {
  stored = 1000;
  start(R"("DayNightPreset": "assets/day.json", "TimeMultiplier": 10)", 1.0f);
  EXPECT_NEAR(sky().TimeOfDay, 1010, 1e-3f);
  // One second at 10 a second has taken the clock from 1000 to 1010. Saving it here needs no quit;
  // the next frame brings it to 1020, which quit then stores.
  sky().saveWatch();
  EXPECT_NEAR(storedTime(), 1010, 1e-3f);
  app->runFrame();
  quit();
  // With stored still set, start would put 1000 back over the saved 1020.
  stored.reset();
  start(R"("DayNightPreset": "assets/day.json", "TimeMultiplier": 0)", 1.0f);
  EXPECT_NEAR(sky().TimeOfDay, 1020, 1e-3f) << "a new run goes on at the stored hour";
}

TEST(LightGradient, ColoursBlendBetweenKeysAndHoldBeyondThem) {
  const std::vector<LightColourKey> keys = {
      {0.25f, {0, 0, 0, 1}}, {0.5f, {1, 0.5f, 0, 1}}, {0.75f, {0, 1, 1, 1}}};
  struct Case {
    float t;
    Color colour;
  };
  // Halfway between two keys each channel is the mean: 0.625 lies midway between (1, 0.5, 0) and
  // (0, 1, 1), giving (0.5, 0.75, 0.5). Before 0.25 and after 0.75 the end key's colour holds,
  // with no wrap round to the other end.
  const Case cases[] = {
      {0, {0, 0, 0, 1}},
      {0.25f, {0, 0, 0, 1}},
      {0.375f, {0.5f, 0.25f, 0, 1}},
      {0.5f, {1, 0.5f, 0, 1}},
      {0.625f, {0.5f, 0.75f, 0.5f, 1}},
      {1, {0, 1, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.t);
    expectColor(evaluateGradient(keys, k.t), k.colour);
  }
  // A single key has no neighbour to blend with, so its colour holds at any time.
  expectColor(evaluateGradient({{0.5f, {0.2f, 0.4f, 0.6f, 1}}}, 0.9f), {0.2f, 0.4f, 0.6f, 1});
}

TEST(LightPresetAsset, BrokenFilesNameTheFileThePointerAndWhatWasExpected) {
  engine::TemporaryFolder content;
  engine::Registry registry;
  engine::registerEngineTypes(registry);
  registerGameTypes(registry);
  engine::Assets assets{content.path(), registry};
  const std::string ok = R"([{"time": 0, "colour": [0, 0, 0]}])";
  struct Case {
    std::string fields;
    const char* pointer;
    const char* expected;
  };
  // Each case breaks one rule and leaves the other gradients valid. A missing gradient is reported
  // like an empty one, key times must strictly rise so an equal time is refused, and the number in
  // a pointer counts keys from 0.
  const Case cases[] = {
      {R"({"AmbientColour": [], "DirectionalColour": )" + ok + R"(, "FogColour": )" + ok + "}",
       "/fields/AmbientColour", "at least one colour key"},
      {R"({"AmbientColour": )" + ok + R"(, "FogColour": )" + ok + "}", "/fields/DirectionalColour",
       "at least one colour key"},
      {R"({"AmbientColour": )" + ok + R"(, "DirectionalColour": )" + ok +
           R"(, "FogColour": [{"time": 0, "colour": [0, 0, 0]}, {"time": 1.5, "colour": [1, 1, 1]}]})",
       "/fields/FogColour/1/time", "a day fraction from 0 to 1, found 1.5"},
      {R"({"AmbientColour": [{"time": 0.5, "colour": [0, 0, 0]}, {"time": 0.5, "colour": [1, 1, 1]}], "DirectionalColour": )" +
           ok + R"(, "FogColour": )" + ok + "}",
       "/fields/AmbientColour/1/time", "a time after the previous key's 0.5, found 0.5"},
      {R"({"AmbientColour": [{"time": 0, "colour": "dark"}], "DirectionalColour": )" + ok +
           R"(, "FogColour": )" + ok + "}",
       "/fields/AmbientColour/0/colour", "colour"},
      {R"({"AmbientColour": )" + ok + R"(, "DirectionalColour": )" + ok + R"(, "FogColour": )" + ok +
           R"(, "SunColour": []})",
       "/fields/SunColour", "a known field"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.fields);
    // Each case has its own file name, so the name in the error shows which file was being read.
    const std::string path = "assets/broken" + std::to_string(i) + ".json";
    content.write(path, R"({"type": "LightPreset", "fields": )" + c.fields + "}");
    try {
      assets.load(path, *registry.findAsset("LightPreset"));
      // A load that succeeds is a failure here, but not a fatal one, so the remaining cases still
      // run.
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.file(), (content.path() / path).string());
      EXPECT_EQ(e.pointer(), c.pointer);
      EXPECT_THAT(e.expected(), HasSubstr(c.expected));
    }
  }
}

}  // namespace
}  // namespace game

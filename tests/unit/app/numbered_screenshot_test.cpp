// The P key in the windowed game: numbered screenshots land in the data
// folder's screenshots folder and the numbering goes on from the store.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/window/window.h"
#include "engine/window/window_presenter.h"
#include "game/game_types.h"
#include "game/save/preference_keys.h"

namespace {

class NumberedScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment has to be set before the presenter opens its window. The video driver is
    // forced (last argument 1), while a thread count already set outside is kept (last argument
    // 0).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    engine::registerEngineTypes(registry);
    game::registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    try {
      presenter = std::make_unique<engine::WindowPresenter>(
          log, engine::WindowPresenter::Settings{
                   .width = 320, .height = 180, .sound = false, .contentDir = HH_SOURCE_CONTENT});
    } catch (const engine::WindowError& e) {
      // The skip returns from SetUp() with app still null, and TearDown() runs even then, which is
      // why it tests both pointers before it detaches.
      GTEST_SKIP() << "no window: " << e.what();
    }
    app = std::make_unique<engine::Application>(
        registry, log, platform,
        engine::ApplicationSettings{HH_SOURCE_CONTENT, data.path(), 1.0f / 60, {320, 180}});
    app->start();
    presenter->attach(*app);
    frame();
    app->loadScene(1);
    for (int i = 0; i < 5; ++i) frame();
  }
  void TearDown() override {
    if (presenter && app) presenter->detach(*app);
  }
  void frame() {
    presenter->beginFrame(*app);
    app->runFrame();
    presenter->endFrame(*app);
  }
  // The key is held for one frame and up for the next, so that calls in a row count as separate
  // presses and not as one long one.
  void pressP() {
    app->keyboard().press("P");
    frame();
    app->keyboard().release("P");
    frame();
  }
  std::filesystem::path shot(int n) const {
    return data.path() / "screenshots" / ("ScrenShot" + std::to_string(n) + ".png");
  }

  // Members are destroyed from the last to the first, so the application goes before the
  // presenter, and both go before the platform, log, registry and folder they were given.
  engine::TemporaryFolder data{"heavyhaul-shots"};
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::unique_ptr<engine::WindowPresenter> presenter;
  std::unique_ptr<engine::Application> app;
};

// Numbering starts at 0 in a fresh data folder: three presses give files 0, 1 and 2, and the store
// then holds 3, the number the next press would take.
TEST_F(NumberedScreenshotTest, EachPressWritesTheNextNumber) {
  for (int i = 0; i < 3; ++i) pressP();
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(std::filesystem::exists(shot(n))) << shot(n);
  EXPECT_FALSE(std::filesystem::exists(shot(3)));
  EXPECT_EQ(app->prefs().getInt(game::keys::ShotIndex), 3);
}

TEST_F(NumberedScreenshotTest, NumberingGoesOnFromTheStore) {
  // The stored value is the number of the next file, not of the last one: with 41 stored, the
  // press writes number 41 and leaves 42.
  app->prefs().setInt(game::keys::ShotIndex, 41);
  pressP();
  EXPECT_TRUE(std::filesystem::exists(shot(41)));
  EXPECT_EQ(app->prefs().getInt(game::keys::ShotIndex), 42);
}

}  // namespace

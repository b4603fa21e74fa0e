/*
 * Boots the whole game headlessly for one test. Setup registers the engine's and the game's types,
 * empties a temporary folder, then builds the application over it and runs a first frame, so a
 * test begins in a live scene. Calling startApplication again keeps dataDir, so the new
 * application starts on whatever data the earlier one stored.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "game/game_types.h"

namespace game::testing {

// The real game over the real content, with a fresh data folder.
class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    dataDir = std::filesystem::temp_directory_path() /
              ("heavyhaul-game-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    startApplication();
  }
  void TearDown() override {
    // The application goes first, so nothing it does while shutting down can put files back into
    // the removed folder.
    app.reset();
    std::filesystem::remove_all(dataDir);
  }

  void startApplication() {
    app = std::make_unique<engine::Application>(registry, log, platform,
                                                engine::ApplicationSettings{HH_SOURCE_CONTENT, dataDir});
    app->start();
    app->runFrame();
  }
  void runFrames(int count) {
    for (int i = 0; i < count && app->running(); ++i) app->runFrame();
  }
  engine::Scene& scene() { return *app->activeScene(); }

  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::filesystem::path dataDir;
  std::unique_ptr<engine::Application> app;
};

}  // namespace game::testing

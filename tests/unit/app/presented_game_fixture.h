#pragma once

// The real game presented in a hidden window of `width` x `height`: the
// window presenter attached to an application over the real content, each
// frame begun, run and ended as the game's main loop does. Skips the test
// where no window can be opened.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/window/window.h"
#include "engine/window/window_presenter.h"
#include "game/game_types.h"

namespace apptest {

class PresentedGameTest : public ::testing::Test {
 protected:
  PresentedGameTest(int width, int height, const std::string& folderName)
      : width_(width), height_(height), data{folderName} {}

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    engine::registerEngineTypes(registry);
    game::registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    try {
      presenter = std::make_unique<engine::WindowPresenter>(
          log, engine::WindowPresenter::Settings{
                   .width = width_, .height = height_, .sound = false, .contentDir = HH_SOURCE_CONTENT});
    } catch (const engine::WindowError& e) {
      GTEST_SKIP() << "no window: " << e.what();
    }
    app = std::make_unique<engine::Application>(
        registry, log, platform,
        engine::ApplicationSettings{HH_SOURCE_CONTENT,
                                    data.path(),
                                    1.0f / 60,
                                    {static_cast<float>(width_), static_cast<float>(height_)}});
    app->start();
    presenter->attach(*app);
    frame();
  }
  void TearDown() override {
    if (presenter && app) presenter->detach(*app);
  }
  void frame() {
    presenter->beginFrame(*app);
    app->runFrame();
    presenter->endFrame(*app);
  }

 private:
  int width_, height_;

 protected:
  engine::TemporaryFolder data;
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::unique_ptr<engine::WindowPresenter> presenter;
  std::unique_ptr<engine::Application> app;
};

}  // namespace apptest

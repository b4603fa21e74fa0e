// Resizing the desktop window: the new size reaches the application's screen
// size, the interface's layout and the frames the window writes.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_element.h"
#include "engine/window/window.h"
#include "engine/window/window_presenter.h"
#include "game/game_types.h"

namespace {

// A PNG's width and height from its header.
bool pngDimensions(const std::filesystem::path& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N')
    return false;
  const auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  width = be32(16);
  height = be32(20);
  return true;
}

class WindowResizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    engine::registerEngineTypes(registry);
    game::registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    try {
      presenter = std::make_unique<engine::WindowPresenter>(
          log, engine::WindowPresenter::Settings{
                   .width = 640, .height = 360, .sound = false, .contentDir = HH_SOURCE_CONTENT});
    } catch (const engine::WindowError& e) {
      GTEST_SKIP() << "no window: " << e.what();
    }
    app = std::make_unique<engine::Application>(
        registry, log, platform,
        engine::ApplicationSettings{HH_SOURCE_CONTENT, data.path(), 1.0f / 60, {640, 360}});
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
  // What a desktop user dragging the window's corner does.
  static void resizeWindowTo(int width, int height) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, width, height);
  }
  engine::Rect rectOf(const char* path) const {
    const engine::Object* object = app->activeScene()->findByPath(path);
    if (!object) throw std::runtime_error(std::string("no object at ") + path);
    const engine::Vec2 screen = app->screenSize();
    const engine::CanvasSpace space = engine::canvasSpaceOf(*object, screen);
    const engine::Rect rect = engine::layoutRectOf(*object, screen);
    return {rect.min * space.scale(), rect.size * space.scale()};
  }

  engine::TemporaryFolder data{"heavyhaul-resize"};
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::unique_ptr<engine::WindowPresenter> presenter;
  std::unique_ptr<engine::Application> app;
};

TEST_F(WindowResizeTest, TheNewSizeReachesTheScreenTheLayoutAndTheScreenshots) {
  const engine::Rect before = rectOf("/Canvas/QuitButton");
  resizeWindowTo(780, 360);
  frame();
  ASSERT_EQ(app->screenSize(), engine::Vec2(780, 360));
  const engine::Rect after = rectOf("/Canvas/QuitButton");
  EXPECT_NEAR(after.centre().x, 390, 0.5f) << "a centred control stays centred on the wider screen";
  EXPECT_NEAR(after.size.x, before.size.x, 0.5f) << "the height sets the scale, so its size stays";

  ASSERT_TRUE(app->screenshots().capture("after-resize.png"));
  frame();
  int width = 0, height = 0;
  ASSERT_TRUE(pngDimensions(app->screenshots().folder() / "after-resize.png", width, height));
  EXPECT_EQ(width, 780);
  EXPECT_EQ(height, 360);

  resizeWindowTo(480, 360);  // narrower than 16:9: the menu keeps its whole width
  frame();
  ASSERT_EQ(app->screenSize(), engine::Vec2(480, 360));
  EXPECT_NEAR(rectOf("/Canvas/QuitButton").size.x, before.size.x * 480 / 640, 0.5f);
}

TEST_F(WindowResizeTest, AResizeStopsAtTheSmallestSide) {
  resizeWindowTo(40, 30);
  frame();
  EXPECT_EQ(app->screenSize(), engine::Vec2(160, 160));
}

}  // namespace

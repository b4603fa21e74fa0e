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
#include "presented_game_fixture.h"
#include "tests/support/png_size.h"

namespace {

// The tests resize the real SDL window and run a frame, then read the result from the
// application's screen size, from a button's laid-out rect and from a written PNG. The frame
// between resize and check is needed, since the new size is looked for only after it.
class WindowResizeTest : public apptest::PresentedGameTest {
 protected:
  WindowResizeTest() : PresentedGameTest(640, 360, "heavyhaul-resize") {}

  // What a desktop user dragging the window's corner does.
  static void resizeWindowTo(int width, int height) {
    // Finds the window through the GL context current on this thread, so the presenter must
    // already have been set up here.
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
    // Layout units times the canvas scale give pixels, so rects taken at different window sizes
    // can be compared.
    return {rect.min * space.scale(), rect.size * space.scale()};
  }
};

TEST_F(WindowResizeTest, TheNewSizeReachesTheScreenTheLayoutAndTheScreenshots) {
  const engine::Rect before = rectOf("/Canvas/QuitButton");
  resizeWindowTo(780, 360);
  frame();
  ASSERT_EQ(app->screenSize(), engine::Vec2(780, 360));
  const engine::Rect after = rectOf("/Canvas/QuitButton");
  // Half of 780 is 390.
  EXPECT_NEAR(after.centre().x, 390, 0.5f) << "a centred control stays centred on the wider screen";
  EXPECT_NEAR(after.size.x, before.size.x, 0.5f) << "the height sets the scale, so its size stays";

  ASSERT_TRUE(app->screenshots().capture("after-resize.png"));
  // The capture is asked for first and the file is read only after this frame has ended.
  frame();
  int width = 0, height = 0;
  ASSERT_TRUE(testsupport::pngSize(app->screenshots().folder() / "after-resize.png", width, height));
  EXPECT_EQ(width, 780);
  EXPECT_EQ(height, 360);

  resizeWindowTo(480, 360);  // narrower than 16:9: the menu keeps its whole width
  frame();
  ASSERT_EQ(app->screenSize(), engine::Vec2(480, 360));
  // 480 / 360 is about 1.33, below 1.78, so now the width sets the scale: the button shrinks to
  // 480 / 640 = 0.75 of its first width.
  EXPECT_NEAR(rectOf("/Canvas/QuitButton").size.x, before.size.x * 480 / 640, 0.5f);
}

TEST_F(WindowResizeTest, AResizeStopsAtTheSmallestSide) {
  resizeWindowTo(40, 30);
  frame();
  // Each side is raised to 160 by itself, so the 4:3 shape asked for is not kept.
  EXPECT_EQ(app->screenSize(), engine::Vec2(160, 160));
}

}  // namespace

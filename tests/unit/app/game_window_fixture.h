#pragma once

// The real game over the real content with a hidden 1280x720 window under
// SDL's offscreen driver (one window a test suite), fed by injected SDL
// events, and helpers to find interface objects on screen.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/rect_element.h"
#include "engine/window/window.h"
#include "game/game_types.h"

namespace game::windowtest {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 720;

// A box in screen pixels, `min` its top-left corner (y down).
struct ScreenBox {
  engine::Vec2 min{0};
  engine::Vec2 size{0};

  engine::Vec2 centre() const { return min + size * 0.5f; }
};

class GameWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    try {
      window_ = std::make_unique<engine::Window>(
          engine::WindowSettings{.width = kWidth, .height = kHeight, .resizable = false, .vsync = false});
    } catch (const engine::WindowError& e) {
      error_ = e.what();
    }
  }
  static void TearDownTestSuite() { window_.reset(); }

  // Starts the game on the menu (build index 0). Types a test adds to
  // `registry` before this runs are known to its scenes.
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no OpenGL context: " << error_;
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    app = std::make_unique<engine::Application>(
        registry, log, platform,
        engine::ApplicationSettings{HH_SOURCE_CONTENT, data.path(), 1.0f / 60, window_->pixelSize()});
    app->start();
    app->runFrame();
    // Nothing the window system queued before this test reaches it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  engine::Window& window() { return *window_; }
  engine::Scene& scene() { return *app->activeScene(); }
  engine::Vec2 screenSize() const { return window_->pixelSize(); }

  // One frame as the game runs it: the window's events, then the frame.
  void runFrames(int count) {
    for (int i = 0; i < count; ++i) {
      window().pollEvents(*app);
      app->runFrame();
    }
  }

  engine::Object& objectAt(const std::string& path) {
    engine::Object* object = scene().findByPath(path);
    if (!object) throw std::runtime_error("the scene " + scene().name() + " has no object at " + path);
    return *object;
  }

  // Where an interface object's rect lies on the screen, by the interface's
  // own layout.
  ScreenBox screenBoxOf(const engine::Object& object) const {
    const engine::Vec2 screen = screenSize();
    const engine::CanvasSpace space = engine::canvasSpaceOf(object, screen);
    const engine::Rect rect = engine::layoutRectOf(object, screen);
    const engine::Vec2 a = space.toScreen(rect.min), b = space.toScreen(rect.max());
    return {glm::min(a, b), glm::abs(b - a)};
  }
  // The centre of an object's rect as SDL reports fingers: 0..1 of the window.
  engine::Vec2 normalisedCentreOf(const engine::Object& object) const {
    return engine::InterfaceInput::screenCentreOf(object, screenSize()) / screenSize();
  }

  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event finger(Uint32 type, SDL_FingerID id, engine::Vec2 normalised) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = normalised.x;
    e.tfinger.y = normalised.y;
    return e;
  }

  engine::TemporaryFolder data;
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::unique_ptr<engine::Application> app;

 private:
  static inline std::unique_ptr<engine::Window> window_;
  static inline std::string error_;
};

}  // namespace game::windowtest

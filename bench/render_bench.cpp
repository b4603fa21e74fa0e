// Drawing the gameplay scene at 1280x720 through SDL's offscreen driver
// (Mesa's software rasteriser on two threads where no GPU is present), at
// full and at half render scale. Each iteration draws and finishes one frame;
// the fps counter is frames drawn a second.

#include <stdlib.h>

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/window/window.h"
#include "game/game_types.h"

// Only for glFinish: a frame is counted when the rasteriser is done with it.
#include <epoxy/gl.h>

namespace {

struct RenderedGame {
  RenderedGame() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 1);
    try {
      window = std::make_unique<engine::Window>(
          engine::WindowSettings{.width = 1280, .height = 720, .vsync = false});
    } catch (const engine::WindowError& e) {
      error = e.what();
      return;
    }
    engine::registerEngineTypes(registry);
    game::registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    app = std::make_unique<engine::Application>(
        registry, log, platform,
        engine::ApplicationSettings{HH_SOURCE_CONTENT, data.path(), 1.0f / 60, {1280, 720}});
    app->start();
    app->runFrame();
    app->loadScene(1);
    // Past the loading overlay, with the machines settled and the chase camera behind the player.
    for (int i = 0; i < 600; ++i) app->runFrame();
    renderer = std::make_unique<engine::Renderer>(engine::RendererSettings{.contentDir = HH_SOURCE_CONTENT});
    renderer->setOutputSize(window->pixelSize());
  }

  engine::TemporaryFolder data;
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Application> app;
  std::unique_ptr<engine::Renderer> renderer;
  std::string error;  // why there is no window
};

void drawFrames(benchmark::State& state, float renderScale) {
  RenderedGame game;
  if (!game.window) {
    state.SkipWithError(("no OpenGL context: " + game.error).c_str());
    return;
  }
  game.renderer->setRenderScale(renderScale);
  engine::Scene& scene = *game.app->activeScene();
  for (int i = 0; i < 3; ++i) game.renderer->render(scene);  // first-use work: meshes, targets
  glFinish();
  // A frame is handed to the rasteriser as a window's buffer swap would: the
  // offscreen driver's swap does not flush, and an unflushed frame would be
  // dropped unrasterised by the next one's clear.
  for (auto _ : state) {
    game.renderer->render(scene);
    glFlush();
    game.window->present();
  }
  glFinish();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawn"] = game.renderer->stats().drawn;
  state.counters["culled"] = game.renderer->stats().culled;
  state.counters["vertices"] = game.renderer->stats().vertices;
  state.counters["casters"] = game.renderer->stats().shadowCasters;
}

void BM_GameplayFrame1280x720(benchmark::State& state) { drawFrames(state, 1); }
BENCHMARK(BM_GameplayFrame1280x720)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_GameplayFrame1280x720HalfScale(benchmark::State& state) { drawFrames(state, 0.5f); }
BENCHMARK(BM_GameplayFrame1280x720HalfScale)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

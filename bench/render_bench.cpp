// Drawing the gameplay scene at 1280x720 through SDL's offscreen driver
// (Mesa's software rasteriser on two threads where no GPU is present), at
// full and at half render scale. Each iteration draws and finishes one frame;
// the fps counter is frames drawn a second. A last case measures the frame
// with and without a minimap in the HUD, in one process.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "engine/window/window.h"
#include "game/game_types.h"
#include "kits/minimap/minimap.h"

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

// The minimap a player would see in the top-right corner of the HUD, 312
// canvas units square, following /Player and marking the two mission
// beacons and the four machines.
engine::Object& addMinimap(engine::Scene& scene) {
  engine::Object& map = scene.createObject("Minimap", scene.findByPath("/HUD/Canvas"));
  auto& rect = map.addComponent<engine::RectElement>();
  rect.setAnchors(engine::Vec2(1), engine::Vec2(1));
  rect.setPivot(engine::Vec2(1));
  rect.setPosition({-24, -24});
  rect.setSize({312, 312});
  auto& image = map.addComponent<engine::Image>();
  image.setRaycastTarget(false);
  auto& minimap = map.addComponent<kits::Minimap>();
  minimap.image = &image;
  minimap.setTarget(scene.findByPath("/Player"));
  const std::pair<const char*, engine::Color> marks[] = {{"/Missions/LoadingSite/Beacon", {1, 0.5f, 0, 1}},
                                                         {"/Missions/Sawmill/Beacon", {0.2f, 0.9f, 0.3f, 1}},
                                                         {"/Backhoe", {1, 0.9f, 0.2f, 1}},
                                                         {"/Pickup", {0.3f, 0.65f, 1, 1}},
                                                         {"/DumpTruck", {0.95f, 0.25f, 0.2f, 1}},
                                                         {"/LogTruck", {0.8f, 0.4f, 0.95f, 1}}};
  for (const auto& [path, color] : marks) minimap.marks.push_back({scene.findByPath(path), color, true});
  return map;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double share(const std::vector<double>& values, double above) {
  if (values.empty()) return 0;
  return static_cast<double>(
             std::count_if(values.begin(), values.end(), [&](double v) { return v > above; })) /
         static_cast<double>(values.size());
}

// The gameplay frame at 1280x720, full scale, with the minimap (A) and
// without it (B, the map hidden), in one process. An iteration is a round of
// 30 frames of each, A first, so that the machine's drifts reach both alike;
// the run is repeated and the repetitions' medians are the figures to read.
// Before each frame the game runs one headless frame (not timed), so the map
// follows its clock and redraws its picture as in play (every 0.5 s, its
// small meshes in one frame and the ground in the next); the timed part
// draws the frame and waits for the rasteriser to finish it. Counters, in
// milliseconds unless said: the medians of the rounds' mean frames (with,
// without) and of the rounds' ratios (overhead, percent); the medians of A's
// frames that drew part of a picture and of those that drew none; the first
// A frame of each round, where the map shows again and draws a whole picture
// into new targets; the worst frame and the share of frames over 1/60 s on
// each side (A without its first frames); the meshes a picture pass held.
void BM_GameplayFrame1280x720MinimapAB(benchmark::State& state) {
  RenderedGame game;
  if (!game.window) {
    state.SkipWithError(("no OpenGL context: " + game.error).c_str());
    return;
  }
  engine::Scene& scene = *game.app->activeScene();
  engine::Object& minimap = addMinimap(scene);
  constexpr int kRoundFrames = 30;
  constexpr double kBudget = 1000.0 / 60;
  std::vector<double> with, without, drawing, steady, shownAgain, roundWith, roundWithout, ratios;
  int pictureMeshes = 0;
  const auto frameMs = [&] {
    game.app->runFrame();
    const auto start = std::chrono::steady_clock::now();
    game.renderer->render(scene);
    glFinish();
    game.window->present();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  for (int i = 0; i < 3; ++i) frameMs();  // first-use work: meshes, targets, the picture
  for (auto _ : state) {
    double sumWith = 0, sumWithout = 0;
    minimap.setActive(true);
    for (int i = 0; i < kRoundFrames; ++i) {
      const double ms = frameMs();
      sumWith += ms;
      const engine::RenderStats& drawn = game.renderer->stats();
      pictureMeshes = std::max(pictureMeshes, drawn.pictureMeshes);
      if (i == 0) {
        shownAgain.push_back(ms);
        continue;
      }
      with.push_back(ms);
      (drawn.picturePasses > 0 ? drawing : steady).push_back(ms);
    }
    minimap.setActive(false);
    for (int i = 0; i < kRoundFrames; ++i) {
      const double ms = frameMs();
      sumWithout += ms;
      without.push_back(ms);
    }
    roundWith.push_back(sumWith / kRoundFrames);
    roundWithout.push_back(sumWithout / kRoundFrames);
    ratios.push_back(sumWith / sumWithout);
  }
  const auto worst = [](const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
  };
  state.counters["with_ms"] = median(roundWith);
  state.counters["without_ms"] = median(roundWithout);
  state.counters["overhead_pct"] = (median(ratios) - 1) * 100;
  state.counters["picture_frame_ms"] = median(drawing);
  state.counters["steady_frame_ms"] = median(steady);
  state.counters["shown_again_ms"] = median(shownAgain);
  state.counters["worst_with_ms"] = worst(with);
  state.counters["worst_without_ms"] = worst(without);
  state.counters["over_60fps_with"] = share(with, kBudget);
  state.counters["over_60fps_without"] = share(without, kBudget);
  state.counters["picture_meshes"] = pictureMeshes;
}
BENCHMARK(BM_GameplayFrame1280x720MinimapAB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace

// Drawing the gameplay scene at 1280x720 through SDL's offscreen driver
// (Mesa's software rasteriser where no GPU is present, on LP_NUM_THREADS
// threads: 2 unless the environment says otherwise) with the interface and
// its texts as the game draws them. One game is set up for the whole run
// and every case draws it. The first case draws full scale, half scale, the
// full scale with a moving view and the floor pass (bench/floor_pass.h) in
// alternating rounds, so the ratios between them come from one process; the
// next measures what the sky and the edge smoothing cost, the next what the
// interface and its texts cost, the next the
// frame with and without a minimap in the HUD, the next without particles,
// with the scene's rain and with 1000 particles in view, the last with and
// without the scene's ad banner up.
// Cases are repeated (the particle case three times, the others five); the
// medians and the lowest and highest of the repetitions are the figures to
// read.

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "floor_pass.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/render/font.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/text.h"
#include "engine/window/window.h"
#include "game/ads/banner_reklam.h"
#include "game/effects/light_manager.h"
#include "game/game_types.h"
#include "kits/minimap/minimap.h"

// Only for glFlush and glFinish: a frame is counted when the rasteriser is done with it.
#include <epoxy/gl.h>

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct RenderedGame {
  RenderedGame() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    try {
      window = std::make_unique<engine::Window>(
          engine::WindowSettings{.width = kWidth, .height = kHeight, .vsync = false});
    } catch (const engine::WindowError& e) {
      error = e.what();
      return;
    }
    engine::registerEngineTypes(registry);
    game::registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    app = std::make_unique<engine::Application>(
        registry, log, platform,
        engine::ApplicationSettings{HH_SOURCE_CONTENT, data.path(), 1.0f / 60, {kWidth, kHeight}});
    app->start();
    // The figures are of the day: noon's sun, its shadows and no lamps lit.
    app->prefs().setFloat("TimeOfDay", 720);
    app->runFrame();
    app->loadScene(1);
    // Past the loading overlay, with the machines settled and the chase camera behind the player.
    for (int i = 0; i < 600; ++i) app->runFrame();
    renderer = std::make_unique<engine::Renderer>(engine::RendererSettings{.contentDir = HH_SOURCE_CONTENT});
    renderer->setOutputSize(window->pixelSize());
    // The interface's font, as the window's presenter loads it.
    std::string fontError;
    if (auto loaded =
            engine::Font::load(engine::Font::defaultPath(), engine::Font::interfaceBakeHeight, fontError)) {
      font = std::make_unique<engine::Font>(std::move(*loaded));
      renderer->setFont(font.get());
    } else {
      error = "no font: " + fontError;
    }
    floor = std::make_unique<FloorPass>(HH_SOURCE_CONTENT);
    for (int i = 0; i < 3; ++i) renderer->render(scene());  // first-use work: meshes, targets
    glFinish();
  }

  engine::Scene& scene() { return *app->activeScene(); }
  // One headless frame of the game (not timed), then the milliseconds of
  // drawing it until the rasteriser has finished.
  double playedFrameMs() {
    app->runFrame();
    const auto start = std::chrono::steady_clock::now();
    renderer->render(scene());
    glFinish();
    window->present();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  bool ready() const { return window && font && floor && floor->ready(); }

  engine::TemporaryFolder data;
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Application> app;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::Font> font;
  std::unique_ptr<FloorPass> floor;
  std::string error;  // why it cannot draw
};

// Set up once: the window's context stays current for the whole run.
RenderedGame& sharedGame() {
  static RenderedGame game;
  return game;
}

bool skipWithoutGame(benchmark::State& state, const RenderedGame& game) {
  if (game.ready()) return false;
  state.SkipWithError(("cannot draw: " + game.error).c_str());
  return true;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double lowest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double highest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// A case of `rounds` rounds a repetition, repeated `repetitions` times, in
// real time: the report gives the repetitions' mean, median, spread, lowest
// and highest.
void repeatedRounds(benchmark::internal::Benchmark* b, int rounds, int repetitions) {
  b->Unit(benchmark::kMillisecond)
      ->Iterations(rounds)
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return lowest(v); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return highest(v); })
      ->UseRealTime();
}

// Frames a second of `frames` frames drawn by `draw`, each handed to the
// rasteriser as a window's buffer swap would (the offscreen driver's swap
// does not flush, and an unflushed frame would be dropped unrasterised by the
// next one's clear), until the rasteriser has finished the last.
template <typename Draw>
double framesPerSecond(RenderedGame& game, int frames, Draw&& draw) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    draw(i);
    glFlush();
    game.window->present();
  }
  glFinish();
  return frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportPass(benchmark::State& state, const char* name, const engine::PassCounts& pass) {
  const std::string prefix(name);
  state.counters[prefix + "_draws"] = pass.draws;
  state.counters[prefix + "_tris"] = pass.triangles;
  state.counters[prefix + "_programs"] = pass.programSwitches;
}

// The gameplay frame at noon, with the sky and the edge smoothing on as the
// game draws it, at full and at half render scale, the full
// scale with the view moving (the camera steps 0.3 m along a small circle
// every frame, so the sun's shadow box moves as it does while driving), the
// floor pass and the full scale at midnight (the yard's lamps lit), in
// rounds of 30 frames of each; the order of the five turns by one
// every round, so the machine's drifts reach all alike. Counters: each
// side's median frames a second over the rounds, the medians of the rounds'
// ratios (half over full, full over the floor), and what the last full
// frame asked the driver for in each pass (the shadow pass: the moving
// view's, as a still view draws no map).
void BM_Frame1280x720ScalesAndFloor(benchmark::State& state) {
  RenderedGame& game = sharedGame();
  if (skipWithoutGame(state, game)) return;
  engine::Scene& scene = game.scene();
  const engine::Camera* camera = engine::mainCamera(scene);
  engine::Object* eye = camera ? &camera->object() : nullptr;
  constexpr int kRoundFrames = 30;
  game::LightManager* clock = scene.findFirst<game::LightManager>();
  enum Side { full, half, moving, floor, night, sides };
  std::array<std::vector<double>, sides> fps;
  std::vector<double> halfOverFull, fullOverFloor;
  engine::RenderStats lastFull, lastMoving;
  std::array<int, sides> mapsDrawn{}, framesDrawn{};
  int round = 0;
  for (auto _ : state) {
    std::array<double, sides> now{};
    for (int turn = 0; turn < sides; ++turn) {
      const int side = (turn + round) % sides;
      if (side == floor) {
        now[side] = framesPerSecond(game, kRoundFrames, [&](int) { game.floor->draw(kWidth, kHeight); });
        continue;
      }
      game.renderer->setRenderScale(side == half ? 0.5f : 1.0f);
      if (side == night && clock) clock->UpdateLighting(0);  // midnight: the lamps lit, no sun
      const engine::Vec3 home = eye ? eye->position() : engine::Vec3(0);
      now[side] = framesPerSecond(game, kRoundFrames, [&](int frame) {
        if (side == moving && eye) {
          const float angle = static_cast<float>(frame) * 0.5f;
          eye->setPosition(home + 0.6f * engine::Vec3(std::cos(angle), 0, std::sin(angle)));
        }
        game.renderer->render(scene);
        mapsDrawn[side] += game.renderer->stats().shadowMapDrawn ? 1 : 0;
        ++framesDrawn[side];
      });
      if (eye) eye->setPosition(home);
      if (side == night && clock) clock->UpdateLighting(0.5f);
      if (side == full) lastFull = game.renderer->stats();
      if (side == moving) lastMoving = game.renderer->stats();
    }
    for (int side = 0; side < sides; ++side) fps[static_cast<std::size_t>(side)].push_back(now[side]);
    halfOverFull.push_back(now[half] / now[full]);
    fullOverFloor.push_back(now[full] / now[floor]);
    ++round;
  }
  game.renderer->setRenderScale(1);
  state.counters["full_fps"] = median(fps[full]);
  state.counters["half_fps"] = median(fps[half]);
  state.counters["moving_fps"] = median(fps[moving]);
  state.counters["floor_fps"] = median(fps[floor]);
  state.counters["night_fps"] = median(fps[night]);
  state.counters["half_over_full"] = median(halfOverFull);
  state.counters["full_over_floor"] = median(fullOverFloor);
  state.counters["ui_vertices"] = lastFull.interfaceVertices;
  state.counters["casters"] = lastFull.shadowCasters;
  // The share of frames that drew the sun's map (a still view reuses it)
  // and what the moving view's last map asked for.
  state.counters["full_maps_drawn"] = static_cast<double>(mapsDrawn[full]) / std::max(1, framesDrawn[full]);
  state.counters["moving_maps_drawn"] =
      static_cast<double>(mapsDrawn[moving]) / std::max(1, framesDrawn[moving]);
  reportPass(state, "shadow", lastMoving.shadowPass);
  reportPass(state, "pictures", lastFull.picturePass);
  reportPass(state, "main", lastFull.mainPass);
  reportPass(state, "ui", lastFull.interfacePass);
  reportPass(state, "sky", lastFull.skyPass);
  reportPass(state, "smoothing", lastFull.smoothingPass);
  const char* threads = getenv("LP_NUM_THREADS");
  state.counters["lp_threads"] = threads ? std::atof(threads) : 0;
}
BENCHMARK(BM_Frame1280x720ScalesAndFloor)->Apply([](benchmark::internal::Benchmark* b) {
  repeatedRounds(b, 8, 5);
});

// The two render scales the side-by-side cases draw at.
constexpr std::array<std::pair<float, const char*>, 2> kScales{{{1.0f, "full"}, {0.5f, "half"}}};

// Frames a second of each side of a case, one entry a round.
template <std::size_t Sides>
using RoundsBySide = std::array<std::vector<double>, Sides>;

// Draws `Sides` sides of the frame (`show(side)` sets one up) in turn at
// full and at half scale, 30 frames a side, in every round of `state`; the
// order turns by one every round, so the machine's drifts reach all alike.
// Leaves the full scale set.
template <std::size_t Sides, typename Show>
std::array<RoundsBySide<Sides>, kScales.size()> sidesAtBothScales(benchmark::State& state, RenderedGame& game,
                                                                  Show&& show) {
  constexpr int kRoundFrames = 30;
  std::array<RoundsBySide<Sides>, kScales.size()> fps;
  std::size_t round = 0;
  for (auto _ : state) {
    for (std::size_t scale = 0; scale < kScales.size(); ++scale) {
      game.renderer->setRenderScale(kScales[scale].first);
      for (std::size_t turn = 0; turn < Sides; ++turn) {
        const std::size_t side = (turn + round) % Sides;
        show(side);
        fps[scale][side].push_back(
            framesPerSecond(game, kRoundFrames, [&](int) { game.renderer->render(game.scene()); }));
      }
    }
    ++round;
  }
  game.renderer->setRenderScale(1);
  return fps;
}

// The median over the rounds of the milliseconds a frame that side `with`
// takes more than side `without`.
template <std::size_t Sides>
double medianCostMs(const RoundsBySide<Sides>& fps, std::size_t with, std::size_t without) {
  std::vector<double> ms;
  for (std::size_t round = 0; round < fps[with].size(); ++round)
    ms.push_back(1000 / fps[with][round] - 1000 / fps[without][round]);
  return median(ms);
}

// Each side's median frames a second at each scale, as "<scale>_<side>_fps".
template <std::size_t Sides>
void reportSides(benchmark::State& state, const std::array<RoundsBySide<Sides>, kScales.size()>& fps,
                 const std::array<const char*, Sides>& names) {
  for (std::size_t scale = 0; scale < kScales.size(); ++scale)
    for (std::size_t side = 0; side < Sides; ++side)
      state.counters[std::string(kScales[scale].second) + "_" + names[side] + "_fps"] =
          median(fps[scale][side]);
}

// What the sky and the edge smoothing cost at 1280x720, full scale and
// half scale: four sides drawn in turn in rounds of 30 frames (everything
// on, the sky off, the smoothing off, both off), the order turning by one
// every round. Counters: each side's median frames a second at each scale,
// and the medians of the rounds' costs of the sky and of the smoothing in
// milliseconds a frame (the side without it against everything on).
void BM_Frame1280x720SkyAndSmoothingAB(benchmark::State& state) {
  RenderedGame& game = sharedGame();
  if (skipWithoutGame(state, game)) return;
  enum Side : std::size_t { allOn, noSky, noSmoothing, neither, sides };
  const auto fps = sidesAtBothScales<sides>(state, game, [&](std::size_t side) {
    game.renderer->setDrawSky(side == allOn || side == noSmoothing);
    game.renderer->setSmoothEdges(side == allOn || side == noSky);
  });
  game.renderer->setDrawSky(true);
  game.renderer->setSmoothEdges(true);
  reportSides<sides>(state, fps, {"all_on", "no_sky", "no_smoothing", "neither"});
  for (std::size_t scale = 0; scale < kScales.size(); ++scale) {
    const std::string prefix(kScales[scale].second);
    state.counters[prefix + "_sky_ms"] = medianCostMs(fps[scale], allOn, noSky);
    state.counters[prefix + "_smoothing_ms"] = medianCostMs(fps[scale], allOn, noSmoothing);
  }
}
BENCHMARK(BM_Frame1280x720SkyAndSmoothingAB)->Apply([](benchmark::internal::Benchmark* b) {
  repeatedRounds(b, 6, 5);
});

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
// each side (A without its first frames); the meshes a picture pass held;
// the share of frames that drew the sun's map as the game runs.
void BM_GameplayFrame1280x720MinimapAB(benchmark::State& state) {
  RenderedGame& game = sharedGame();
  if (skipWithoutGame(state, game)) return;
  engine::Scene& scene = game.scene();
  engine::Object* shown = scene.findByPath("/HUD/Canvas/Minimap");
  engine::Object& minimap = shown ? *shown : addMinimap(scene);
  constexpr int kRoundFrames = 30;
  constexpr double kBudget = 1000.0 / 60;
  std::vector<double> with, without, drawing, steady, shownAgain, roundWith, roundWithout, ratios;
  int pictureMeshes = 0, mapsDrawn = 0, frames = 0;
  const auto frameMs = [&] {
    const double ms = game.playedFrameMs();
    mapsDrawn += game.renderer->stats().shadowMapDrawn ? 1 : 0;
    ++frames;
    return ms;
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
  state.counters["with_ms"] = median(roundWith);
  state.counters["without_ms"] = median(roundWithout);
  state.counters["overhead_pct"] = (median(ratios) - 1) * 100;
  state.counters["picture_frame_ms"] = median(drawing);
  state.counters["steady_frame_ms"] = median(steady);
  state.counters["shown_again_ms"] = median(shownAgain);
  state.counters["worst_with_ms"] = highest(with);
  state.counters["worst_without_ms"] = highest(without);
  state.counters["over_60fps_with"] = share(with, kBudget);
  state.counters["over_60fps_without"] = share(without, kBudget);
  state.counters["picture_meshes"] = pictureMeshes;
  state.counters["maps_drawn"] = static_cast<double>(mapsDrawn) / std::max(1, frames);
}
BENCHMARK(BM_GameplayFrame1280x720MinimapAB)->Apply([](benchmark::internal::Benchmark* b) {
  repeatedRounds(b, 20, 5);
});

// What the interface costs at 1280x720, full and half scale: the frame as
// the game draws it, without its texts (every Text disabled) and without
// any interface (the HUD's canvas and the ad overlay inactive), in rounds of
// 30 frames a side, the order turning by one every round. Counters: each
// side's median frames a second, and the medians of the rounds' costs of
// the texts and of the whole interface in milliseconds.
void BM_Frame1280x720InterfaceAB(benchmark::State& state) {
  RenderedGame& game = sharedGame();
  if (skipWithoutGame(state, game)) return;
  engine::Scene& scene = game.scene();
  const std::vector<engine::Text*> texts = scene.findAll<engine::Text>();
  std::vector<engine::Object*> layers;
  for (const char* path : {"/HUD", "/AdOverlay"})
    if (engine::Object* layer = scene.findByPath(path)) layers.push_back(layer);
  enum Side : std::size_t { whole, noText, noInterface, sides };
  const auto show = [&](std::size_t side) {
    for (engine::Text* text : texts) text->setEnabled(side == whole);
    for (engine::Object* layer : layers) layer->setActive(side != noInterface);
  };
  const auto fps = sidesAtBothScales<sides>(state, game, show);
  show(whole);
  reportSides<sides>(state, fps, {"whole", "no_text", "no_interface"});
  state.counters["texts"] = static_cast<double>(texts.size());
  for (std::size_t scale = 0; scale < kScales.size(); ++scale) {
    const std::string prefix(kScales[scale].second);
    state.counters[prefix + "_text_ms"] = medianCostMs(fps[scale], whole, noText);
    state.counters[prefix + "_interface_ms"] = medianCostMs(fps[scale], whole, noInterface);
  }
}
BENCHMARK(BM_Frame1280x720InterfaceAB)->Apply([](benchmark::internal::Benchmark* b) {
  repeatedRounds(b, 6, 5);
});

// 1000 still particles in a ball 3 m across, 8 m ahead of the camera, each
// 8 cm across (a few pixels at 1280x720): the count a heavy effect reaches,
// kept small on screen as the game's are.
engine::ParticleSystem& addParticleBall(engine::Scene& scene) {
  engine::Object& o = scene.createObject("BenchParticles");
  auto& system = o.addComponent<engine::ParticleSystem>();
  system.shape = engine::ParticleSystem::sphere;
  system.radius = 1.5f;
  system.rate = 0;
  system.speed = 0.1f;
  system.lifetime = 1e6f;
  system.startSize = system.endSize = 0.08f;
  system.startColor = {0.85f, 0.9f, 1, 0.6f};
  system.endColor = system.startColor;
  system.capacity = 1000;
  system.burstCount = 1000;
  system.burstOnEnable = true;
  system.setCapacity(1000);
  system.setEnabled(false);
  return system;
}

// The gameplay frame at 1280x720, full scale, in three sides drawn in turn
// in rounds of 30 frames, the order turning by one every round: without any
// particles (the scene's rain disabled), with the scene's rain alone, and
// with 1000 particles in view (the rain disabled). Each frame runs one
// headless frame first (not timed), as in play. Counters: the medians of
// the rounds' mean frames (milliseconds), of the rounds' ratios to the frame
// without particles (overhead, percent), the particles each side drew and
// the particle pass's draws.
void BM_GameplayFrame1280x720ParticlesAB(benchmark::State& state) {
  RenderedGame& game = sharedGame();
  if (skipWithoutGame(state, game)) return;
  engine::Scene& scene = game.scene();
  engine::ParticleSystem* rain = nullptr;
  for (engine::ParticleSystem* system : scene.findAll<engine::ParticleSystem>())
    if (system->object().name() == "Rain") rain = system;
  engine::ParticleSystem& ball = addParticleBall(scene);
  constexpr int kRoundFrames = 30;
  enum Side { none, rainOnly, thousand, sides };
  std::array<std::vector<double>, sides> means;
  std::vector<double> rainRatio, thousandRatio;
  std::array<int, sides> drawn{};
  int particleDraws = 0, round = 0;
  const auto frameMs = [&] { return game.playedFrameMs(); };
  const auto show = [&](int side) {
    if (rain) rain->setEnabled(side == rainOnly);
    if (side == thousand) {
      const engine::Camera* camera = engine::mainCamera(scene);
      if (camera) ball.object().setPosition(camera->object().position() + camera->object().forward() * 8.0f);
    }
    ball.setEnabled(side == thousand);
  };
  for (auto _ : state) {
    std::array<double, sides> now{};
    for (int turn = 0; turn < sides; ++turn) {
      const int side = (turn + round) % sides;
      show(side);
      // The switch settles; the rain, emptied while disabled, fills again.
      for (int i = 0, settle = side == rainOnly ? 70 : 3; i < settle; ++i) frameMs();
      double sum = 0;
      for (int i = 0; i < kRoundFrames; ++i) sum += frameMs();
      now[side] = sum / kRoundFrames;
      drawn[side] = game.renderer->stats().particles;
      if (side == thousand) particleDraws = game.renderer->stats().particlePass.draws;
    }
    for (int side = 0; side < sides; ++side) means[static_cast<std::size_t>(side)].push_back(now[side]);
    rainRatio.push_back(now[rainOnly] / now[none]);
    thousandRatio.push_back(now[thousand] / now[none]);
    ++round;
  }
  show(rainOnly);
  ball.setEnabled(false);
  state.counters["none_ms"] = median(means[none]);
  state.counters["rain_ms"] = median(means[rainOnly]);
  state.counters["thousand_ms"] = median(means[thousand]);
  state.counters["rain_overhead_pct"] = (median(rainRatio) - 1) * 100;
  state.counters["thousand_overhead_pct"] = (median(thousandRatio) - 1) * 100;
  state.counters["rain_particles"] = drawn[rainOnly];
  state.counters["thousand_particles"] = drawn[thousand];
  state.counters["particle_draws"] = particleDraws;
}
BENCHMARK(BM_GameplayFrame1280x720ParticlesAB)->Apply([](benchmark::internal::Benchmark* b) {
  repeatedRounds(b, 10, 3);
});

// The gameplay frame at 1280x720, full scale, with the scene's banner up (A)
// and hidden (B), in one process: rounds of 30 frames of each, A first, the
// run repeated. The banner comes up 5 s into the scene (the game has run
// 10 s) and the ad overlay draws it at the top; hiding it takes the
// overlay's objects away. Counters, in milliseconds unless said: the medians
// of the rounds' mean frames (with, without) and of the rounds' ratios
// (overhead, percent; the budget is 5).
void BM_GameplayFrame1280x720BannerAB(benchmark::State& state) {
  RenderedGame& game = sharedGame();
  if (skipWithoutGame(state, game)) return;
  auto* banner = game.scene().findFirst<game::BannerReklam>();
  if (!banner || !banner->banner || !banner->banner->visible()) {
    state.SkipWithError("the scene's banner is not up");
    return;
  }
  constexpr int kRoundFrames = 30;
  std::vector<double> roundWith, roundWithout, ratios;
  for (int i = 0; i < 3; ++i) game.playedFrameMs();  // first-use work: the creative's texture
  for (auto _ : state) {
    double sumWith = 0, sumWithout = 0;
    banner->banner->show();
    for (int i = 0; i < kRoundFrames; ++i) sumWith += game.playedFrameMs();
    banner->banner->hide();
    for (int i = 0; i < kRoundFrames; ++i) sumWithout += game.playedFrameMs();
    roundWith.push_back(sumWith / kRoundFrames);
    roundWithout.push_back(sumWithout / kRoundFrames);
    ratios.push_back(sumWith / sumWithout);
  }
  banner->banner->show();
  state.counters["with_ms"] = median(roundWith);
  state.counters["without_ms"] = median(roundWithout);
  state.counters["overhead_pct"] = (median(ratios) - 1) * 100;
}
BENCHMARK(BM_GameplayFrame1280x720BannerAB)->Apply([](benchmark::internal::Benchmark* b) {
  repeatedRounds(b, 20, 5);
});

}  // namespace

// The gameplay scene, headless: one frame with every machine awake and one
// with them at rest, the same bodies stepped by the physics simulation alone,
// and loading the scene to its first frame. Peak memory of the run is
// reported as a counter.

#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "real_game.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "game/game_types.h"

namespace {

namespace fs = std::filesystem;

using Game = RealGame;

void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One frame at 60 frames a second with physics at 50 Hz: 5 steps every 6
// frames, so the mean over many frames is what a second of play costs / 60.
void BM_GameplayFrame(benchmark::State& state) {
  Game game;
  game.enterGameplay();
  for (int i = 0; i < 120; ++i) game.app->runFrame();  // settle on the suspension
  for (auto _ : state) {
    game.wakeEveryBody();
    game.app->runFrame();
  }
  reportPeakMemory(state);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same frame as play starts: the parked machines on their brakes and the
// loose bodies have come to rest and sleep, as nothing drives them.
void BM_GameplayFrameAtRest(benchmark::State& state) {
  Game game;
  game.enterGameplay();
  for (int i = 0; i < 300; ++i) game.app->runFrame();  // settle and fall asleep
  for (auto _ : state) game.app->runFrame();
  reportPeakMemory(state);
}
BENCHMARK(BM_GameplayFrameAtRest)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same bodies stepped by the simulation alone, as often per frame as the
// frame loop steps them (5 steps in 6 frames).
void BM_GameplaySimulationAlone(benchmark::State& state) {
  Game game;
  game.enterGameplay();
  for (int i = 0; i < 120; ++i) game.app->runFrame();
  engine::PhysicsWorld& world = *game.app->physics();
  int frame = 0;
  for (auto _ : state) {
    game.wakeEveryBody();
    if (++frame % 6 != 0) world.simulateOnly(0.02f);
  }
  reportPeakMemory(state);
}
BENCHMARK(BM_GameplaySimulationAlone)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// From the request to the end of the gameplay scene's first frame.
void BM_LoadGameplayScene(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.app->loadScene(1);
    game.app->runFrame();
    state.PauseTiming();
    game.app->loadScene(0);
    game.app->runFrame();
    state.ResumeTiming();
  }
  reportPeakMemory(state);
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond);

}  // namespace

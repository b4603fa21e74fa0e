// The workshop's tow rope in the real gameplay scene, headless: laying it
// out (14 template copies with their bodies and joints), and a frame with the
// rope hanging and swinging against one without it, in one process.

#include <benchmark/benchmark.h>

#include "real_game.h"

#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/application.h"
#include "game/machinery/rope_spawn.h"

namespace {

game::RopeSpawn& towRope(RealGame& game) {
  return *game.app->activeScene()->findByPath("/World/RepairCentre/TowRope/Spawner")->find<game::RopeSpawn>();
}

// Spawn alone: the copies, their callbacks and the joints' connections. The
// rope is cleared between iterations, outside the timing.
void BM_LayOutTheRope(benchmark::State& state) {
  RealGame game;
  game.enterGameplay();
  game::RopeSpawn& rope = towRope(game);
  for (auto _ : state) {
    rope.Spawn();
    state.PauseTiming();
    rope.Reset();
    game.app->runFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LayOutTheRope)->Unit(benchmark::kMicrosecond);

// A frame with the rope hanging or not laid out at all: with every body
// kept awake (the worst case, a rope always swinging), or left to rest as
// bodies do once they have settled.
void gameplayFrames(benchmark::State& state, bool ropeOut, bool keepAwake) {
  RealGame game;
  game.enterGameplay();
  if (ropeOut) towRope(game).Spawn();
  for (int i = 0; i < 600; ++i) game.app->runFrame();
  for (auto _ : state) {
    if (keepAwake) game.wakeEveryBody();
    game.app->runFrame();
  }
}
void BM_AwakeFrameWithoutTheRope(benchmark::State& state) { gameplayFrames(state, false, true); }
void BM_AwakeFrameWithTheRope(benchmark::State& state) { gameplayFrames(state, true, true); }
void BM_RestingFrameWithoutTheRope(benchmark::State& state) { gameplayFrames(state, false, false); }
void BM_RestingFrameWithTheRope(benchmark::State& state) { gameplayFrames(state, true, false); }
BENCHMARK(BM_AwakeFrameWithoutTheRope)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_AwakeFrameWithTheRope)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_RestingFrameWithoutTheRope)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_RestingFrameWithTheRope)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

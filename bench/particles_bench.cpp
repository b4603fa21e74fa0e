// Particle systems, headless: the per-frame simulation of one system holding
// 1000 live particles (ageing, moving, retiring and emitting into the room
// retirements leave), and the real gameplay frame with and without such a
// system, in alternating rounds of one process. Heap allocations are counted
// through the replaced global operator new; neither the step nor a gameplay
// frame with the system may allocate (allocs_per_frame 0).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "allocations_with_and_without.h"
#include "counted_allocations.h"
#include "real_game.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_types.h"

namespace {

constexpr int kParticles = 1000;

// A stream that keeps its pool full: 600 a second living 1.5 to 3 s would
// be 1350 at once, so about 450 retire a second and as many new ones take
// their place.
void makeThousandStream(engine::ParticleSystem& system) {
  system.shape = engine::ParticleSystem::sphere;
  system.radius = 2;
  system.rate = 600;
  system.lifetime = 3;
  system.lifetimeVariation = 0.5f;
  system.speed = 1.5f;
  system.speedVariation = 0.5f;
  system.startSize = 0.05f;
  system.endSize = 0.2f;
  system.gravity = 0.3f;
  system.capacity = kParticles;
  system.burstCount = kParticles;
  system.burstOnEnable = true;  // full from its first frame
  system.setCapacity(kParticles);
}

double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One system's step of 1/60 s with 1000 live particles.
void BM_ThousandParticlesStep(benchmark::State& state) {
  engine::Registry registry;
  engine::registerParticleTypes(registry);
  engine::Time time;
  engine::Log log;
  engine::Scene scene{engine::Scene::Context{&registry, &time, &log, nullptr}};
  auto& system = scene.createObject("Stream").addComponent<engine::ParticleSystem>();
  makeThousandStream(system);
  scene.start();
  for (int i = 0; i < 300; ++i) system.advance(1.0f / 60);  // past the first burst's lives
  std::size_t leastLive = system.liveCount();
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) {
    system.advance(1.0f / 60);
    leastLive = std::min(leastLive, system.liveCount());
  }
  const std::int64_t allocations = counted::allocations.load() - before;
  state.counters["least_live"] = static_cast<double>(leastLive);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_ThousandParticlesStep)->Unit(benchmark::kMicrosecond);

// The gameplay scene with a stream of 1000 particles beside the player.
struct GameplayWithStream : RealGame {
  GameplayWithStream() {
    enterGameplay();
    for (int i = 0; i < 120; ++i) app->runFrame();
    engine::Scene& scene = *app->activeScene();
    engine::Object& o = scene.createObject("BenchStream");
    o.setPosition({0, 3, 4});
    stream = &o.addComponent<engine::ParticleSystem>();
    makeThousandStream(*stream);
    stream->setEnabled(false);
    app->runFrame();
  }
  engine::ParticleSystem* stream = nullptr;
};

// Rounds of 60 headless frames, alternately with the stream (A) and without
// it (B, disabled). Counters, in microseconds a frame: the medians of the
// rounds' means on each side and of the rounds' differences.
void BM_GameplayFrameWithAndWithoutThousandParticles(benchmark::State& state) {
  GameplayWithStream game;
  constexpr int kRoundFrames = 60;
  std::vector<double> with, without, overhead;
  std::size_t leastLive = kParticles;
  const auto roundMicroseconds = [&](bool on) {
    game.stream->setEnabled(on);
    game.app->runFrame();  // the switch settles
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundFrames; ++i) {
      game.wakeEveryBody();
      game.app->runFrame();
      if (on) leastLive = std::min(leastLive, game.stream->liveCount());
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
           kRoundFrames;
  };
  for (auto _ : state) {
    const double a = roundMicroseconds(true);
    const double b = roundMicroseconds(false);
    with.push_back(a);
    without.push_back(b);
    overhead.push_back(a - b);
  }
  state.counters["with_us"] = medianOf(with);
  state.counters["without_us"] = medianOf(without);
  state.counters["overhead_us"] = medianOf(overhead);
  state.counters["least_live"] = static_cast<double>(leastLive);
}
BENCHMARK(BM_GameplayFrameWithAndWithoutThousandParticles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->UseRealTime();

// Heap allocations a gameplay frame with the stream and without it.
void BM_GameplayParticleAllocations(benchmark::State& state) {
  GameplayWithStream game;
  countAllocationsWithAndWithout(state, *game.app, [&](bool on) { game.stream->setEnabled(on); });
}
BENCHMARK(BM_GameplayParticleAllocations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The tween kit's per-frame step, headless: 1000 tweens running at once
// (scale, position, rotation and a tint, 250 of each, back-out easing), 1000
// short tweens that each end every third frame and start again from their
// done callback, and starting tweens into the reserved pool. Heap
// allocations are counted through the replaced global operator new; a frame
// must not allocate (allocs_per_frame 0), nor a start while the pool has
// room (allocs_per_start 0).

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "counted_allocations.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_types.h"
#include "kits/tween/tween_player.h"

namespace {

constexpr int kTweens = 1000;

// A live scene of `count` objects with an Image each, and a player whose pool
// holds them all.
struct Board {
  explicit Board(int count) : player(static_cast<std::size_t>(count)) {
    engine::registerInterfaceTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    for (int i = 0; i < count; ++i) {
      engine::Object& object = scene.createObject("Tile" + std::to_string(i));
      images.push_back(&object.addComponent<engine::Image>());
      objects.push_back(&object);
    }
    scene.start();
    time.frameTime = time.unscaledFrameTime = 1.0f / 60.0f;
  }
  void frame() { player.advance(time); }

  engine::Registry registry;
  engine::Time time;
  engine::Log log;
  engine::Scene scene{engine::Scene::Context{&registry, &time, &log, nullptr}};
  kits::TweenPlayer player;
  std::vector<engine::Object*> objects;
  std::vector<engine::Image*> images;
};

// Long enough never to end while measured.
kits::TweenSettings endless() {
  kits::TweenSettings settings;
  settings.duration = 1e6f;
  return settings;
}

void startMixed(Board& board) {
  for (int i = 0; i < kTweens; ++i) {
    engine::Object& object = *board.objects[static_cast<std::size_t>(i)];
    switch (i % 4) {
      case 0:
        board.player.playScale(object, engine::Vec3(0), engine::Vec3(1), endless());
        break;
      case 1:
        board.player.playPosition(object, engine::Vec3(10, 5, 0), endless());
        break;
      case 2:
        board.player.playRotation(object, engine::quatFromEuler(engine::Vec3(0, 170, 0)), endless());
        break;
      default:
        board.player.playTint(*board.images[static_cast<std::size_t>(i)], engine::Color{1, 0, 0, 0.5f},
                              endless());
    }
  }
}

void reportAllocations(benchmark::State& state, std::int64_t counted, const char* per) {
  state.counters["allocs"] = static_cast<double>(counted);
  state.counters[per] =
      static_cast<double>(counted) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

// 1000 running tweens: one frame's tween step.
void BM_ThousandTweensFrame(benchmark::State& state) {
  Board board(kTweens);
  startMixed(board);
  board.frame();  // past the delays: every start value read
  if (board.player.runningCount() != kTweens) state.SkipWithError("tweens ended early");
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) board.frame();
  reportAllocations(state, counted::allocations.load() - before, "allocs_per_frame");
  benchmark::DoNotOptimize(board.objects.front()->localScale());
}
BENCHMARK(BM_ThousandTweensFrame)->Unit(benchmark::kMicrosecond);

// 1000 scale tweens of three frames, each started again by its own done
// callback: a third of them end, call back and restart every frame.
void BM_ThousandTweensRestartingFrame(benchmark::State& state) {
  Board board(kTweens);
  struct Loop {
    kits::TweenPlayer* player;
    engine::Object* object;
    void start() const {
      kits::TweenSettings settings;
      settings.duration = 2.5f / 60.0f;
      settings.done = [this] { start(); };  // one pointer: stored without allocating
      player->playScale(*object, engine::Vec3(0), engine::Vec3(1), std::move(settings));
    }
  };
  std::vector<Loop> loops;
  loops.reserve(kTweens);
  for (engine::Object* object : board.objects) loops.push_back({&board.player, object});
  for (std::size_t i = 0; i < loops.size(); ++i) {
    loops[i].start();
    if (i % 3 != 0) board.frame();  // staggered, so each frame some end
  }
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) board.frame();
  reportAllocations(state, counted::allocations.load() - before, "allocs_per_frame");
  if (board.player.runningCount() != kTweens) state.SkipWithError("a tween did not restart");
}
BENCHMARK(BM_ThousandTweensRestartingFrame)->Unit(benchmark::kMicrosecond);

// Starting 1000 tweens into a pool with room for them, then stopping them all.
void BM_StartThousandTweens(benchmark::State& state) {
  Board board(kTweens);
  // Once, outside the count: the first start makes the player watch the
  // scene (one entry in the scene's observer list).
  board.player.playScale(*board.objects.front(), engine::Vec3(1));
  board.player.stopAllOf(*board.objects.front());
  std::int64_t counted = 0;
  for (auto _ : state) {
    const std::int64_t before = counted::allocations.load();
    startMixed(board);
    counted += counted::allocations.load() - before;
    state.PauseTiming();
    for (engine::Object* object : board.objects) board.player.stopAllOf(*object);
    state.ResumeTiming();
  }
  state.counters["allocs_per_start"] =
      static_cast<double>(counted) /
      static_cast<double>(std::max<std::int64_t>(state.iterations(), 1) * kTweens);
}
BENCHMARK(BM_StartThousandTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

// The gameplay HUD's per-frame work: two reads of the balance from the
// preference store, the two money texts and the play clock. Budget: 2 µs a
// frame. Heap allocations are counted over the measured frames through the
// replaced global operator new below; with the balance unchanged the HUD
// must not allocate (allocs_per_frame 0).

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "counted_allocations.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/text.h"
#include "game/game_types.h"
#include "game/hud/canvas_control.h"
#include "game/save/preference_keys.h"

namespace {

// A started application whose active scene holds the HUD with its two money
// texts and nothing else, and a balance in the store.
struct Hud {
  Hud() {
    content.write("build.json", R"({"scenes": ["scenes/empty.json"]})");
    content.write("scenes/empty.json", R"({"objects": []})");
    engine::registerEngineTypes(registry);
    game::registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    app = std::make_unique<engine::Application>(registry, log, platform,
                                                engine::ApplicationSettings{content.path(), data.path()});
    app->start();
    app->runFrame();
    engine::Object& canvas = app->activeScene()->createObject("HUD");
    control = &canvas.addComponent<game::CanvasControl>();
    control->TotalDolar =
        &app->activeScene()->createObject("TotalDolar", &canvas).addComponent<engine::Text>();
    control->charecterMoney =
        &app->activeScene()->createObject("CharecterMoney", &canvas).addComponent<engine::Text>();
    app->prefs().setInt(game::keys::GameScore, 25000);
  }
  void frame() { engine::ComponentEvents::frame(*control); }

  engine::TemporaryFolder content;
  engine::TemporaryFolder data;
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::unique_ptr<engine::Application> app;
  game::CanvasControl* control = nullptr;
};

void reportAllocations(benchmark::State& state, std::int64_t counted) {
  state.counters["allocs"] = static_cast<double>(counted);
  state.counters["allocs_per_frame"] =
      static_cast<double>(counted) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

// The balance stays at 25000: the texts already read "25000$".
void BM_HudFrameBalanceUnchanged(benchmark::State& state) {
  Hud hud;
  hud.frame();
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) hud.frame();
  reportAllocations(state, counted::allocations.load() - before);
  benchmark::DoNotOptimize(hud.control->startTime);
}
BENCHMARK(BM_HudFrameBalanceUnchanged)->Unit(benchmark::kNanosecond);

// A new balance every frame (a store write, then the HUD's frame), for comparison.
void BM_HudFrameBalanceChanging(benchmark::State& state) {
  Hud hud;
  hud.frame();
  std::int32_t balance = 25000;
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) {
    hud.app->prefs().setInt(game::keys::GameScore, ++balance);
    hud.frame();
  }
  reportAllocations(state, counted::allocations.load() - before);
}
BENCHMARK(BM_HudFrameBalanceChanging)->Unit(benchmark::kNanosecond);

}  // namespace

// The day-night cycle in the real gameplay scene, headless: frames with the
// LightManager enabled and disabled alternate in one process, heap
// allocations counted over each through the replaced global operator new
// below; and UpdateLighting alone, at fractions across the day. Budget: the
// cycle adds no allocation to a frame (allocs_per_frame equal with and
// without it).

#include <algorithm>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "allocations_with_and_without.h"
#include "counted_allocations.h"
#include "real_game.h"

#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "game/effects/light_manager.h"

namespace {

struct GameplayAtDusk : RealGame {
  GameplayAtDusk() {
    app->loadScene(1);
    for (int i = 0; i < 120; ++i) app->runFrame();
    sky = app->activeScene()->findFirst<game::LightManager>();
    if (sky) sky->TimeOfDay = 1070;  // the lamps come on during the rounds
  }
  game::LightManager* sky = nullptr;
};

// Rounds of 60 frames, alternately with the cycle on and off, at 60 clock
// minutes a second so the lamps and the sun change every frame.
void BM_DayNightAllocations(benchmark::State& state) {
  GameplayAtDusk game;
  if (!game.sky || !game.sky->DayNightPreset) {
    state.SkipWithError("no LightManager with a preset in the gameplay scene");
    return;
  }
  game.sky->TimeMultiplier = 60;
  countAllocationsWithAndWithout(state, *game.app, [&](bool on) { game.sky->setEnabled(on); });
}
BENCHMARK(BM_DayNightAllocations)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_UpdateLighting(benchmark::State& state) {
  GameplayAtDusk game;
  if (!game.sky) {
    state.SkipWithError("no LightManager in the gameplay scene");
    return;
  }
  float p = 0;
  for (auto _ : state) {
    game.sky->UpdateLighting(p);
    p = p < 0.999f ? p + 0.001f : 0.0f;
  }
}
BENCHMARK(BM_UpdateLighting)->Unit(benchmark::kNanosecond);

}  // namespace

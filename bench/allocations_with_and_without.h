#pragma once

// Heap allocations a frame with a feature on and with it off, in alternating
// rounds of 60 frames of the real game, reported as the counters
// allocs_per_frame_with and allocs_per_frame_without. `enable(bool)` switches
// the feature; the frame after a switch is left out, as it may settle.
// Include counted_allocations.h once in the same program.

#include <algorithm>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "counted_allocations.h"
#include "engine/runtime/application.h"

template <class Enable>
void countAllocationsWithAndWithout(benchmark::State& state, engine::Application& app, Enable enable) {
  std::int64_t with = 0, without = 0, rounds = 0;
  for (auto _ : state) {
    for (const bool on : {true, false}) {
      enable(on);
      app.runFrame();
      const std::int64_t before = counted::allocations.load();
      for (int i = 0; i < 60; ++i) app.runFrame();
      (on ? with : without) += counted::allocations.load() - before;
    }
    ++rounds;
  }
  const double frames = 60.0 * static_cast<double>(std::max<std::int64_t>(rounds, 1));
  state.counters["allocs_per_frame_with"] = static_cast<double>(with) / frames;
  state.counters["allocs_per_frame_without"] = static_cast<double>(without) / frames;
}

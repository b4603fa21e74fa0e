#pragma once

// Headless frame times of the real game with a feature on and with it off,
// in alternating rounds of 30 frames, reported as the counters
// median_frame_us_*, p99_frame_us_* and slowest_frame_us_* with the suffixes
// "without" and `withName`. `enable(bool)` switches the feature on or off
// before a round; `eachFrame()` runs before every frame with it on.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/runtime/application.h"

// The value below which `share` of the values lie.
inline double quantile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

template <class Enable, class EachFrame>
void timeFramesWithAndWithout(benchmark::State& state, engine::Application& app, const std::string& withName,
                              Enable enable, EachFrame eachFrame) {
  constexpr int kFramesPerRound = 30;
  std::vector<double> without, with;
  const auto timeFrame = [&] {
    const auto start = std::chrono::steady_clock::now();
    app.runFrame();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerRound; ++i) without.push_back(timeFrame());
    enable(true);
    for (int i = 0; i < kFramesPerRound; ++i) {
      eachFrame();
      with.push_back(timeFrame());
    }
    enable(false);
  }
  for (const auto& [name, times] :
       {std::pair{std::string("without"), &without}, std::pair{withName, &with}}) {
    state.counters["median_frame_us_" + name] = quantile(*times, 0.5);
    state.counters["p99_frame_us_" + name] = quantile(*times, 0.99);
    state.counters["slowest_frame_us_" + name] = quantile(*times, 1.0);
  }
}

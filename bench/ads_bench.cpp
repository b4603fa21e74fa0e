// The ad SDK's cost to a frame. Budgets: its per-frame step with nothing up
// and nothing pending is at most 1 µs and allocates nothing; with a load
// pending against an ad server that answers after 2 s, no headless gameplay
// frame is more than 1 ms slower than the same frames without ads. The
// second case alternates rounds of frames with and without the service in
// one process and reports the median, the 99th percentile and the slowest
// frame of each (the slowest is the machine's noise as much as anything).

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "counted_allocations.h"
#include "frame_times_with_and_without.h"
#include "kits/ads/ad_service.h"
#include "real_game.h"
#include "tests/support/loopback_http_server.h"

namespace {

using namespace std::chrono_literals;

// The frame loop's ad step (pump and overlay check) with nothing up.
void adStepWithNothingUp(benchmark::State& state) {
  kits::AdService service(HH_SOURCE_CONTENT);
  engine::Time clock;
  engine::Scene scene({.time = &clock});
  service.afterLateFrame(scene);  // makes the overlay, once
  const std::int64_t before = counted::allocations.load();
  std::int64_t pumps = 0;
  for (auto _ : state) {
    clock.unscaledTime += 1.0 / 60.0;
    service.afterLateFrame(scene);
    ++pumps;
  }
  state.counters["allocs_per_pump"] = static_cast<double>(counted::allocations.load() - before) /
                                      static_cast<double>(std::max<std::int64_t>(pumps, 1));
}
BENCHMARK(adStepWithNothingUp);

// Routes of an ad server that answers every ad request after 2 s.
void answerAfterTwoSeconds(httplib::Server& server) {
  server.Get("/ads/interstitial", [](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(2s);
    response.status = 503;
  });
}

void gameplayFramesWithAPendingLoad(benchmark::State& state) {
  RealGame game;
  game.enterGameplay();
  for (int i = 0; i < 120; ++i) game.app->runFrame();
  testsupport::LoopbackHttpServer server(answerAfterTwoSeconds);
  kits::AdServiceSettings settings;
  settings.serverUrl = server.url();
  kits::AdService service(HH_SOURCE_CONTENT, settings);
  bool loadDone = true;
  const auto loadAgainIfDone = [&] {
    if (!loadDone) return;
    loadDone = false;
    service.loadInterstitial(
        "test-interstitial", kits::AdRequest(),
        [&](std::unique_ptr<kits::InterstitialAd>, std::optional<kits::AdError>) { loadDone = true; });
  };
  timeFramesWithAndWithout(
      state, *game.app, "with_pending_load",
      [&](bool on) {
        if (on)
          game.app->addFrameSystem(service);
        else
          game.app->removeFrameSystem(service);
      },
      loadAgainIfDone);
  state.counters["loads_pending_at_end"] = static_cast<double>(service.pendingLoads());
}
BENCHMARK(gameplayFramesWithAPendingLoad)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

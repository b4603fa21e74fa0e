// The gameplay scene's advertising scenario, run against the test ad server
// (the real routes, on a free loopback port, started and stopped here)
// rather than the built-in test network.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/reflection.h"
#include "engine/runtime/engine_types.h"
#include "engine/runtime/presenter.h"
#include "engine/scenario/scenario_runner.h"
#include "game/game_types.h"
#include "server/ad_catalogue.h"
#include "server/ad_routes.h"
#include "tests/support/loopback_http_server.h"

namespace game {
namespace {

// The game's ad routes over the content's test creatives, on loopback.
class TestAdServer {
 public:
  TestAdServer() : catalogue_(HH_SOURCE_CONTENT), routes_(catalogue_) {}
  std::string address() const { return http_.url(); }

 private:
  server::AdCatalogue catalogue_;
  server::AdRoutes routes_;
  testsupport::LoopbackHttpServer http_{[this](httplib::Server& s) { routes_.addTo(s); }};
};

// The server answers in real time while headless frames advance 1/60 s of
// game time each as fast as they run; a millisecond of real time after each
// frame lets the script's waits of game time also be waits of real time, as
// they are for a player (120 ms of it for 2 s of game).
class RealTimeBetweenFrames : public engine::Presenter {
 public:
  void attach(engine::Application&) override {}
  void detach(engine::Application&) override {}
  void beginFrame(engine::Application&) override {}
  void endFrame(engine::Application&) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
  bool screenshot(const std::filesystem::path&, std::string& error) override {
    error = "no window";
    return false;
  }
};

TEST(AdsAgainstTheTestServer, TheGameplayAdScenarioPasses) {
  TestAdServer ads;
  engine::Registry registry;
  engine::registerEngineTypes(registry);
  registerGameTypes(registry);
  std::ostringstream out;
  engine::scenario::RunnerSettings settings;
  settings.registry = &registry;
  settings.contentDir = HH_SOURCE_CONTENT;
  settings.servers.adServer = ads.address();
  RealTimeBetweenFrames pace;
  settings.presenter = &pace;
  engine::scenario::ScenarioRunner runner(settings, out);
  runner.runFile(std::filesystem::path(HH_SOURCE_CONTENT) / ".." / "tests" / "scenarios" /
                 "ads_in_gameplay.scn");
  EXPECT_EQ(runner.totals().failed, 0) << out.str();
  EXPECT_EQ(runner.totals().broken, 0) << out.str();
  EXPECT_GT(runner.totals().passed, 0) << out.str();
}

}  // namespace
}  // namespace game

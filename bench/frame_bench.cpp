/*
 * Measures what one engine frame costs when a thousand objects each do almost nothing. It writes a
 * generated scene to a temporary folder, starts a headless application on it, runs one untimed
 * frame to load the scene, then times the frames that follow.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"

namespace {

namespace fs = std::filesystem;

constexpr int kObjects = 1000;

// Trivial per-frame work, so the frame measures the engine's own cost of
// driving a thousand components.
class Spinner : public engine::Component {
 public:
  float angle = 0;

 protected:
  void onFrame() override {
    angle += 1.5f;
    // One subtraction is enough, since the angle grows by 1.5 from below 360: 358.5 becomes 360
    // and wraps to 0.
    if (angle >= 360) angle -= 360;
    // Keeps the compiler from dropping the arithmetic.
    benchmark::DoNotOptimize(angle);
  }
};

// A content folder with one scene: kObjects root objects, each with a Spinner.
void writeContent(const fs::path& contentDir) {
  fs::create_directories(contentDir / "scenes");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // application reads it.
  std::ofstream(contentDir / "build.json") << R"({"scenes": ["scenes/crowd.json"]})";
  nlohmann::json objects = nlohmann::json::array();
  // Lays the objects out in rows of 40, so object 45 stands at x 5, z 1.
  for (int i = 0; i < kObjects; ++i)
    objects.push_back({{"name", "Spinner" + std::to_string(i)},
                       {"position", {i % 40, 0, i / 40}},
                       {"components", {{{"type", "Spinner"}}}}});
  std::ofstream(contentDir / "scenes/crowd.json") << nlohmann::json{{"objects", objects}}.dump();
}

void BM_EmptyFrame1000Objects(benchmark::State& state) {
  engine::TemporaryFolder temp;
  writeContent(temp.path() / "content");
  engine::Registry registry;
  // The name must match the "type" written into the scene's components.
  registry.add<Spinner>("Spinner");
  engine::Log log;
  log.setConsoleLevel(engine::LogLevel::error);
  engine::HeadlessPlatform platform(log);
  engine::Application app(registry, log, platform,
                          engine::ApplicationSettings{temp.path() / "content", temp.path() / "data"});
  app.start();
  app.runFrame();  // loads the scene and runs every first frame
  // Without this check a scene that failed to load would be timed as a very fast frame.
  if (!app.activeScene() || app.activeScene()->objectCount() != kObjects) {
    state.SkipWithError("the generated scene did not load");
    return;
  }
  for (auto _ : state) app.runFrame();
  state.counters["objects"] = kObjects;
  app.quit();
}
BENCHMARK(BM_EmptyFrame1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

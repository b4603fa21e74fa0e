/*
 * Generates a scene of 1000 objects as JSON in a temporary folder and times SceneLoader turning
 * that file into a live scene. writeScene() fills the file with references by id and by path, so
 * the figure includes linking objects as well as creating them. The component types exist for this
 * benchmark alone and reach the loader through registerTypes().
 */
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/platform/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRigs = 250;
constexpr int kPartsPerRig = 3;  // 250 rigs with 3 parts each: 1000 objects

class Body : public engine::Component {
 public:
  float mass = 0;
  std::int32_t axles = 0;
  std::string model;
  engine::Vec3 offset{0};
  engine::Object* anchor = nullptr;
};

class Coupling : public engine::Component {
 public:
  // The scene file names an object here, by id or path, while the field points to a Body, so the
  // named object has to carry one.
  Body* other = nullptr;
  bool locked = false;
  float slack = 0;
};

// The type and field names must match the strings that body() and writeScene() put in the JSON.
void registerTypes(engine::Registry& registry) {
  registry.add<Body>("Body")
      .field("mass", &Body::mass)
      .field("axles", &Body::axles)
      .field("model", &Body::model)
      .field("offset", &Body::offset)
      .field("anchor", &Body::anchor);
  registry.add<Coupling>("Coupling")
      .field("other", &Coupling::other)
      .field("locked", &Coupling::locked)
      .field("slack", &Coupling::slack);
}

// The values vary with n: 20 gives mass 120, 2 axles, model "rig-3" and offset (0, 0.5, 2). An
// empty anchor leaves the field out of the JSON.
nlohmann::json body(int n, const std::string& anchor) {
  nlohmann::json fields = {{"mass", 100.0 + n},
                           {"axles", n % 6},
                           {"model", "rig-" + std::to_string(n % 17)},
                           {"offset", {0, 0.5, n % 3}}};
  if (!anchor.empty()) fields["anchor"] = anchor;
  return {{"type", "Body"}, {"fields", fields}};
}

// Lays objects out in rows of 50: n = 120 lands at (20, 0, 2), turned by 4440 % 360 = 120 about y.
nlohmann::json object(const std::string& name, int n) {
  return {{"name", name},
          {"position", {n % 50, 0, n / 50}},
          {"rotation", {0, (n * 37) % 360, 0}},
          {"scale", {1, 1, 1}}};
}

// Rigs are roots with an id; each rig couples to the next one by id, each
// part anchors to its rig by path and every other part couples to the first
// part of the previous rig, by path.
void writeScene(const fs::path& file) {
  nlohmann::json rigs = nlohmann::json::array();
  for (int r = 0; r < kRigs; ++r) {
    const std::string rigName = "Rig" + std::to_string(r);
    nlohmann::json rig = object(rigName, r);
    rig["id"] = "rig" + std::to_string(r);
    // The modulo closes the ring: rig 249 couples to "#rig0". The other rigs point to one that
    // comes later in the file, so the reference is read before its target.
    rig["components"] = {
        body(r, ""),
        {{"type", "Coupling"},
         {"fields",
          {{"other", "#rig" + std::to_string((r + 1) % kRigs)}, {"locked", r % 2 == 0}, {"slack", 0.25}}}}};
    nlohmann::json parts = nlohmann::json::array();
    for (int p = 0; p < kPartsPerRig; ++p) {
      // Numbers the parts across all rigs, 0 to 749, so the odd test below picks 375 of them. Rig
      // 2's Part1 is n = 7 and couples to "/Rig1/Part0".
      const int n = r * kPartsPerRig + p;
      nlohmann::json part = object("Part" + std::to_string(p), n);
      part["components"] = {body(n, "/" + rigName)};
      if (n % 2 == 1)
        part["components"].push_back(
            {{"type", "Coupling"},
             {"fields",
              {{"other", "/Rig" + std::to_string((r + kRigs - 1) % kRigs) + "/Part0"}, {"slack", 0.5}}}});
      parts.push_back(part);
    }
    rig["children"] = parts;
    rigs.push_back(rig);
  }
  fs::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded or measured.
  std::ofstream(file) << nlohmann::json{{"name", "Depot"}, {"objects", rigs}}.dump(2);
}

void BM_Load1000ObjectScene(benchmark::State& state) {
  // Declared first, so the folder outlives the assets and the loader that are given its path.
  engine::TemporaryFolder content;
  writeScene(content.path() / "scenes/depot.json");
  engine::Registry registry;
  registerTypes(registry);
  engine::Time time;
  engine::Log log;
  log.setConsoleLevel(engine::LogLevel::error);
  engine::Assets assets(content.path(), registry);
  engine::SceneLoader loader(registry, assets, content.path());
  const engine::Scene::Context context{&registry, &time, &log, nullptr};

  std::size_t objects = 0;
  for (auto _ : state) {
    std::unique_ptr<engine::Scene> scene = loader.load("scenes/depot.json", context, 0);
    state.PauseTiming();
    // Counted while timing is paused and before the scene is freed; the check after the loop sees
    // the last iteration's count.
    objects = scene->objectCount();
    scene.reset();  // freeing the scene is not part of loading it
    state.ResumeTiming();
  }
  // Expects 250 * (3 + 1) = 1000, so a load that drops objects is reported as an error and not as
  // a fast time.
  if (objects != static_cast<std::size_t>(kRigs * (kPartsPerRig + 1)))
    state.SkipWithError("wrong object count");
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["bytes"] = static_cast<double>(fs::file_size(content.path() / "scenes/depot.json"));
}
BENCHMARK(BM_Load1000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/runtime/application.h"

namespace engine {
class Presenter;
class Registry;
}  // namespace engine

namespace engine::scenario {

struct RunnerSettings {
  const Registry* registry = nullptr;
  std::filesystem::path contentDir;
  // A data folder to use; by default each script gets a fresh temporary one.
  std::optional<std::filesystem::path> dataDir;
  // Shows every frame in a window when set (--window); owned by the caller.
  Presenter* presenter = nullptr;
  // The game's online services (the ad server among them) for every script.
  ServerAddresses servers = {};
};

struct Totals {
  int passed = 0;
  int failed = 0;
  int broken = 0;  // scripts stopped by a broken command
};

// Runs scenario scripts against the real game: real scenes, store and frame
// loop. Failed expectations and broken commands are reported on `out`.
class ScenarioRunner {
 public:
  ScenarioRunner(RunnerSettings settings, std::ostream& out) : settings_(std::move(settings)), out_(out) {}

  void runFile(const std::filesystem::path& script);
  void runText(const std::string& text, const std::string& name);
  const Totals& totals() const { return totals_; }
  // "N passed, N failed"
  std::string summary() const;

 private:
  RunnerSettings settings_;
  std::ostream& out_;
  Totals totals_;
};

}  // namespace engine::scenario

#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/sequence.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"

namespace runtimetest {

using namespace engine;
namespace fs = std::filesystem;

using Journal = std::vector<std::string>;

// scenes/yard.json (0): /Crane and /Crane/Hook, /Spare inactive;
// scenes/depot.json (1): /Gate. Each object has a Probe labelled after it.
const fs::path kAppContent = fs::path(HH_TEST_FIXTURES) / "core" / "app";

// Built by the scene loader, so it reaches the test through process-wide
// hooks: every callback lands in `journal` as "<label> <event>", then
// `hook` runs.
class Probe : public Component {
 public:
  std::string label;
  static inline Journal* journal = nullptr;
  static inline std::function<void(Probe&, const std::string& event)> hook;

  void ping() { note("ping"); }

 protected:
  void onCreated() override { note("created"); }
  void onEnabled() override { note("enabled"); }
  void onFirstFrame() override { note("first frame"); }
  void onFrame() override { note("frame"); }
  void onLateFrame() override { note("late frame"); }
  void onFixedStep() override { note("fixed"); }
  void onDisabled() override { note("disabled"); }
  void onDestroyed() override { note("destroyed"); }
  void onApplicationQuit() override { note("quit"); }

 private:
  void note(const std::string& event) {
    if (journal) journal->push_back(label + " " + event);
    if (hook) {
      auto run = hook;  // the hook may replace itself
      run(*this, event);
    }
  }
};

// Stands in for physics, after-frame services (tweens) and rendering.
class RecordingSystem : public FrameSystem {
 public:
  explicit RecordingSystem(Journal& journal) : journal_(journal) {}
  void fixedStep(Scene&, float step) override {
    journal_.push_back("physics");
    lastStep = step;
  }
  void afterLateFrame(Scene&) override { journal_.push_back("after late frame"); }
  void render(Scene&) override { journal_.push_back("render"); }
  float lastStep = 0;

 private:
  Journal& journal_;
};

inline Sequence noteAfter(Journal* journal, std::string text, decltype(waitFrame()) wait) {
  co_await wait;
  journal->push_back(std::move(text));
}

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    registry.add<Probe>("Probe").field("label", &Probe::label).operation("Ping", &Probe::ping);
    log.setConsoleLevel(LogLevel::error);
    Probe::journal = &journal;
  }
  ~AppTest() override {
    app.reset();
    Probe::journal = nullptr;
    Probe::hook = nullptr;
  }

  fs::path dataDir() const { return data.path() / "data"; }
  Application& makeApp(const fs::path& content = kAppContent) {
    app = std::make_unique<Application>(registry, log, platform, ApplicationSettings{content, dataDir()});
    return *app;
  }
  // Started, with scene 0 loaded by a first frame and the journal emptied.
  Application& startApp() {
    makeApp();
    app->start();
    app->runFrame();
    take();
    return *app;
  }

  Journal take() { return std::exchange(journal, {}); }
  // Lines of the journal from probes with this label.
  Journal takeOf(const std::string& label) {
    Journal all = take();
    Journal lines;
    for (auto& line : all)
      if (line.starts_with(label + " ")) lines.push_back(std::move(line));
    return lines;
  }

  Probe& probeAt(const std::string& path) {
    Object* object = app->activeScene()->findByPath(path);
    if (!object || !object->find<Probe>()) throw std::runtime_error("no probe at " + path);
    return *object->find<Probe>();
  }

  Registry registry;
  Log log;
  HeadlessPlatform platform{log};
  engine::TemporaryFolder data;
  Journal journal;
  Journal sequenceLog;
  std::unique_ptr<Application> app;
};

}  // namespace runtimetest

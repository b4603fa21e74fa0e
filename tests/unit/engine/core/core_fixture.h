#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"

namespace coretest {

using namespace engine;

// Everything the probes of a test did, in order, as "<label> <event>".
using Journal = std::vector<std::string>;

// Records every callback into a journal and runs an optional hook right after
// recording one, so a test can act from inside any point of the frame.
class Probe : public Component {
 public:
  std::string label;
  Journal* journal = nullptr;
  // Keyed by event name: "created", "enabled", "first frame", "frame",
  // "late frame", "fixed", "disabled", "destroyed", "quit", "ping".
  std::map<std::string, std::function<void(Probe&)>> hooks;

  void ping() { note("ping"); }
  void note(const std::string& event) {
    if (journal) journal->push_back(label + " " + event);
    if (auto it = hooks.find(event); it != hooks.end()) {
      auto hook = it->second;  // the hook may replace itself
      hook(*this);
    }
  }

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
};

// Shared asset type of the scene-file tests.
struct Profile : Asset {
  float weight = 0;
  std::string title;
};

// A component with a field of every kind the scene files support.
class Dial : public Component {
 public:
  std::int32_t count = 0;
  float speed = 0;
  std::string label;
  bool lit = false;
  Vec3 offset{0};
  Color tint;
  Object* target = nullptr;
  Dial* partner = nullptr;
  std::vector<std::int32_t> steps;
  const Profile* profile = nullptr;
  EventList onPress;

  int bumps = 0;
  int callbacks = 0;  // lifecycle callbacks of any kind

  void bump() { ++bumps; }
  void add(std::int32_t amount) { count += amount; }
  void rename(std::string name) { label = std::move(name); }
  void link(Dial* other) { partner = other; }

 protected:
  void onCreated() override { ++callbacks; }
  void onEnabled() override { ++callbacks; }
  void onFirstFrame() override { ++callbacks; }
};

class SpecialDial : public Dial {};

inline void registerCoreTestTypes(Registry& registry) {
  registry.add<Probe>("Probe").field("label", &Probe::label).operation("Ping", &Probe::ping);
  registry.addAsset<Profile>("Profile").field("weight", &Profile::weight).field("title", &Profile::title);
  registry.add<Dial>("Dial")
      .field("count", &Dial::count)
      .field("speed", &Dial::speed)
      .field("label", &Dial::label)
      .field("lit", &Dial::lit)
      .field("offset", &Dial::offset)
      .field("tint", &Dial::tint)
      .field("target", &Dial::target)
      .field("partner", &Dial::partner)
      .field("steps", &Dial::steps)
      .field("profile", &Dial::profile)
      .field("onPress", &Dial::onPress)
      .readOnly("bumps", [](const Dial& d) { return static_cast<std::int32_t>(d.bumps); })
      .operation("Bump", &Dial::bump)
      .operation("Add", &Dial::add)
      .operation("Rename", &Dial::rename)
      .operation("Link", &Dial::link);
  registry.add<SpecialDial>("SpecialDial").base<Dial>();
}

// A live scene built in code, driven frame by frame the way the frame loop
// drives the active scene (first frames, fixed steps, frame, sequences and
// schedules, late frame, deferred destroys).
class SceneTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.25f;  // exact in binary, so waits land on known frames

  SceneTest() {
    registerCoreTestTypes(registry);
    log.setConsoleLevel(LogLevel::error);
  }

  // Labelled before it is attached, so a live object's created and enabled
  // callbacks are recorded too.
  Probe& addProbe(Object& object, std::string label) {
    auto probe = std::make_unique<Probe>();
    probe->label = std::move(label);
    probe->journal = &journal;
    return static_cast<Probe&>(object.attach(std::move(probe)));
  }
  Object& probed(std::string name, Object* parent = nullptr) {
    Object& object = scene.createObject(name, parent);
    addProbe(object, std::move(name));
    return object;
  }

  void frame(int fixedSteps = 0) {
    time.unscaledFrameTime = kFrame;
    time.frameTime = kFrame * time.timeScale;
    time.unscaledTime += kFrame;
    time.time += time.frameTime;
    ++time.frameCount;
    scene.runFirstFrames();
    for (int i = 0; i < fixedSteps; ++i) {
      ++time.fixedStepCount;
      scene.runFixedStep();
      scene.resumeAfterFixedStep();
    }
    scene.runFrame();
    scene.runSequencesAndSchedules();
    scene.runLateFrame();
    scene.flushDestroys();
  }

  // The journal so far, leaving it empty.
  Journal take() { return std::exchange(journal, {}); }

  Registry registry;
  Time time;
  Log log;
  Journal journal;
  Journal sequenceLog;  // outlives the scene, whose end frees the sequences still running
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
};

}  // namespace coretest

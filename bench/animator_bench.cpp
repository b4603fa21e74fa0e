// The Animator's per-frame work, headless: one animator resting on a held
// pose (it must cost a flag test), and 100 animators playing a looping clip
// that moves and turns 4 objects each (budget: 50 µs a frame). Heap
// allocations are counted over the measured frames through the replaced
// global operator new; a frame must not allocate (allocs_per_frame 0).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "counted_allocations.h"

#include "engine/animation/animation_types.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/platform/temporary_folder.h"

namespace {

constexpr const char* kPartNames[] = {"Boom", "Boom/Stick", "Boom/Stick/Bucket", "Cab"};

// Every part moves and turns through five keys over a two-second loop.
std::string playingClip() {
  std::string tracks;
  for (const char* part : kPartNames) {
    for (const char* property : {"position", "rotation"}) {
      if (!tracks.empty()) tracks += ",";
      tracks += std::string(R"({"path": ")") + part + R"(", "property": ")" + property + R"(", "keys": [
        {"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [10, 20, 0]}, {"time": 1, "value": [0, 45, 5]},
        {"time": 1.5, "value": [-10, 20, 0]}, {"time": 2, "value": [0, 0, 0]}]})";
    }
  }
  return R"({"type": "AnimationClip", "fields": {"length": 2, "loop": true, "tracks": [)" + tracks + "]}}";
}

// A scene of `count` machines with an Animator each, driven the way the frame
// loop drives the active scene's per-frame step.
struct Rigs {
  explicit Rigs(int count, bool loop) {
    engine::registerAnimationTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    std::string clip = playingClip();
    if (!loop) clip.replace(clip.find("\"loop\": true"), 12, "\"loop\": false");
    content.write("assets/clips/dig.json", clip);
    content.write("assets/dig.json", R"({"type": "AnimatorController", "fields": {
      "parameters": [{"name": "digging", "type": "bool", "default": true}],
      "states": [{"name": "Dig", "clip": "assets/clips/dig.json"}, {"name": "Rest"}],
      "transitions": [{"from": "Dig", "to": "Rest", "conditions": [{"parameter": "digging", "test": "false"}]}]}})");
    const auto* controller = static_cast<const engine::AnimatorController*>(
        assets.load("assets/dig.json", *registry.findAsset("AnimatorController")));
    for (int i = 0; i < count; ++i) {
      engine::Object& machine = scene.createObject("Machine" + std::to_string(i));
      engine::Object& boom = scene.createObject("Boom", &machine);
      engine::Object& stick = scene.createObject("Stick", &boom);
      scene.createObject("Bucket", &stick);
      scene.createObject("Cab", &machine);
      animator = &machine.addComponent<engine::Animator>();
      animator->setController(controller);
    }
    scene.start();
    for (int i = 0; i < 200; ++i) frame();  // past the clip's end: a held clip rests
  }
  void frame() {
    time.frameTime = 1.0f / 60.0f;
    time.time += time.frameTime;
    ++time.frameCount;
    scene.runFirstFrames();
    scene.runFrame();
  }

  engine::TemporaryFolder content;
  engine::Registry registry;
  engine::Assets assets{content.path(), registry};
  engine::Time time;
  engine::Log log;
  engine::Scene scene{engine::Scene::Context{&registry, &time, &log, nullptr}};
  engine::Animator* animator = nullptr;
};

void reportAllocations(benchmark::State& state, std::int64_t counted) {
  state.counters["allocs"] = static_cast<double>(counted);
  state.counters["allocs_per_frame"] =
      static_cast<double>(counted) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

// One animator whose held clip has ended, no transition able to fire: its
// per-frame callback alone.
void BM_AnimatorIdleFrame(benchmark::State& state) {
  Rigs rigs(1, false);
  if (!rigs.animator->idle()) state.SkipWithError("the animator is not resting");
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) engine::ComponentEvents::frame(*rigs.animator);
  reportAllocations(state, counted::allocations.load() - before);
}
BENCHMARK(BM_AnimatorIdleFrame)->Unit(benchmark::kNanosecond);

// 100 animators playing, 4 animated objects each: the scene's per-frame step.
void BM_HundredAnimatorsPlayingFrame(benchmark::State& state) {
  Rigs rigs(100, true);
  if (rigs.animator->idle()) state.SkipWithError("the animators rest");
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) rigs.frame();
  reportAllocations(state, counted::allocations.load() - before);
  benchmark::DoNotOptimize(rigs.animator->stateTime());
}
BENCHMARK(BM_HundredAnimatorsPlayingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

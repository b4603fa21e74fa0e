// The gameplay HUD's per-frame work: two reads of the balance from the
// preference store, the two money texts and the play clock. Budget: 2 µs a
// frame. Also a menu of nested elements laid out, drawn and hit tested, and
// the marker distance text with and without its outline. Heap allocations are counted over the
// measured frames through the replaced global operator new below; with the balance unchanged the HUD must not
// allocate (allocs_per_frame 0).

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "counted_allocations.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/render/font.h"
#include "engine/render/ui_geometry.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/interface_types.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/text.h"
#include "game/game_types.h"
#include "game/hud/canvas_control.h"
#include "game/save/preference_keys.h"

namespace {

// A started application whose active scene holds the HUD with its two money
// texts and nothing else, and a balance in the store.
struct Hud {
  Hud() {
    content.write("build.json", R"({"scenes": ["scenes/empty.json"]})");
    content.write("scenes/empty.json", R"({"objects": []})");
    engine::registerEngineTypes(registry);
    game::registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    app = std::make_unique<engine::Application>(registry, log, platform,
                                                engine::ApplicationSettings{content.path(), data.path()});
    app->start();
    app->runFrame();
    engine::Object& canvas = app->activeScene()->createObject("HUD");
    control = &canvas.addComponent<game::CanvasControl>();
    control->TotalDolar =
        &app->activeScene()->createObject("TotalDolar", &canvas).addComponent<engine::Text>();
    control->charecterMoney =
        &app->activeScene()->createObject("CharecterMoney", &canvas).addComponent<engine::Text>();
    app->prefs().setInt(game::keys::GameScore, 25000);
  }
  void frame() { engine::ComponentEvents::frame(*control); }

  engine::TemporaryFolder content;
  engine::TemporaryFolder data;
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::unique_ptr<engine::Application> app;
  game::CanvasControl* control = nullptr;
};

void reportAllocations(benchmark::State& state, std::int64_t counted) {
  state.counters["allocs"] = static_cast<double>(counted);
  state.counters["allocs_per_frame"] =
      static_cast<double>(counted) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

// The balance stays at 25000: the texts already read "25000$".
void BM_HudFrameBalanceUnchanged(benchmark::State& state) {
  Hud hud;
  hud.frame();
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) hud.frame();
  reportAllocations(state, counted::allocations.load() - before);
  benchmark::DoNotOptimize(hud.control->startTime);
}
BENCHMARK(BM_HudFrameBalanceUnchanged)->Unit(benchmark::kNanosecond);

// A new balance every frame (a store write, then the HUD's frame), for comparison.
void BM_HudFrameBalanceChanging(benchmark::State& state) {
  Hud hud;
  hud.frame();
  std::int32_t balance = 25000;
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) {
    hud.app->prefs().setInt(game::keys::GameScore, ++balance);
    hud.frame();
  }
  reportAllocations(state, counted::allocations.load() - before);
}
BENCHMARK(BM_HudFrameBalanceChanging)->Unit(benchmark::kNanosecond);

// An interface of 8 panels down the screen, each with 6 buttons in a row and
// a badge in each button: 104 elements three deep, all images.
struct Menu {
  Menu() {
    engine::registerInterfaceTypes(registry);
    scene.start();
    engine::Object& canvas = scene.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    for (int row = 0; row < 8; ++row) {
      engine::Object& panel =
          element(canvas, {0.5f, 1}, {0, -20.0f - 130.0f * static_cast<float>(row)}, {1400, 120});
      panels[row] = &panel;
      for (int column = 0; column < 6; ++column) {
        engine::Object& button =
            element(panel, {0, 0.5f}, {120.0f + 230.0f * static_cast<float>(column), 0}, {200, 100});
        element(button, {1, 1}, {-10, -10}, {30, 30});
      }
    }
  }

  engine::Object& element(engine::Object& parent, engine::Vec2 anchor, engine::Vec2 position,
                          engine::Vec2 size) {
    engine::Object& object = scene.createObject("Element", &parent);
    auto& rect = object.addComponent<engine::RectElement>();
    rect.setAnchors(anchor, anchor);
    rect.setPivot(anchor);
    rect.setPosition(position);
    rect.setSize(size);
    object.addComponent<engine::Image>();
    return object;
  }

  // Lays out and draws the whole interface, then hit tests a touch near the
  // bottom-right, which walks every element first.
  void frame() {
    list.clear();
    engine::buildInterface(scene, kScreen, nullptr, list);
    benchmark::DoNotOptimize(input.hitTest(scene, {1700, 1000}, kScreen));
  }

  inline static const engine::Vec2 kScreen{1920, 1080};
  engine::Registry registry;
  engine::Time time;
  engine::Log log;
  engine::Scene scene{engine::Scene::Context{&registry, &time, &log, nullptr}};
  engine::InterfaceInput input;
  engine::UiDrawList list;
  engine::Object* panels[8] = {};
};

// Every element at scale 1.
void BM_HudMenuLayoutDrawAndHit(benchmark::State& state) {
  Menu menu;
  menu.frame();
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) menu.frame();
  reportAllocations(state, counted::allocations.load() - before);
  state.counters["vertices"] = static_cast<double>(menu.list.vertices.size());
}
BENCHMARK(BM_HudMenuLayoutDrawAndHit)->Unit(benchmark::kMicrosecond);

// The same with every panel mid pop-in, at 0.8 scale.
void BM_HudMenuScaledLayoutDrawAndHit(benchmark::State& state) {
  Menu menu;
  for (engine::Object* panel : menu.panels) panel->setLocalScale({0.8f, 0.8f, 1});
  menu.frame();
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) menu.frame();
  reportAllocations(state, counted::allocations.load() - before);
  state.counters["vertices"] = static_cast<double>(menu.list.vertices.size());
}
BENCHMARK(BM_HudMenuScaledLayoutDrawAndHit)->Unit(benchmark::kMicrosecond);

// The mission marker's distance, "125 m" at 32 units, drawn as a frame's
// interface with its dark outline (Arg 1: eight shifted copies under the
// glyphs) and without (Arg 0), side by side in one run.
void BM_HudMarkerDistanceText(benchmark::State& state) {
  std::string error;
  static const std::optional<engine::Font> font =
      engine::Font::load(engine::Font::defaultPath(), engine::Font::interfaceBakeHeight, error);
  if (!font) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Registry registry;
  engine::registerInterfaceTypes(registry);
  engine::Time time;
  engine::Log log;
  engine::Scene scene{engine::Scene::Context{&registry, &time, &log, nullptr}};
  scene.start();
  engine::Object& canvas = scene.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  engine::Object& label = scene.createObject("Distance", &canvas);
  auto& rect = label.addComponent<engine::RectElement>();
  rect.setSize({200, 44});
  auto& text = label.addComponent<engine::Text>();
  text.setText("125 m");
  text.setFontSize(32);
  text.setAlignment(engine::Text::centre);
  text.setOutlineWidth(state.range(0) ? 3.0f : 0.0f);
  const engine::Vec2 screen{1280, 720};
  engine::UiDrawList list;
  engine::buildInterface(scene, screen, &*font, list);
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) {
    list.clear();
    engine::buildInterface(scene, screen, &*font, list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  reportAllocations(state, counted::allocations.load() - before);
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_HudMarkerDistanceText)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace

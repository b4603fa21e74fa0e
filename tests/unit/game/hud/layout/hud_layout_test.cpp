// The HUD and the menu laid out on every phone and tablet shape, in every
// panel state, checked against the layout rule (layout_rule.h) and the zones
// thumbs expect: movement bottom-left, pedals bottom-right, a machine's work
// controls clear of both.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_element.h"
#include "game/ads/banner_reklam.h"
#include "game/game_types.h"
#include "kits/ads/ad_overlay.h"
#include "kits/ads/ad_service.h"
#include "layout_rule.h"

namespace game::layout {
namespace {

// Phones lose a band at each short end to a notch or rounded corners (in
// landscape either way round); every screen keeps a small margin.
std::vector<ScreenShape> screenShapes() {
  // The safe-area insets scale with the screen's height, and the notch band is added at the two
  // short ends alone. At 2400x1080 with a notch the margin is 16.2 px and the notch 97.2 px, so
  // each short end loses 113.4 px and the long edges lose 16.2 px.
  const auto phone = [](const char* name, float width, float height, bool notched) {
    const float margin = 0.015f * height;
    const float notch = notched ? 0.09f * height : 0;
    return ScreenShape{name, {width, height}, margin + notch, margin + notch, margin, margin};
  };
  return {phone("16:9 1280x720", 1280, 720, false),  phone("16:9 1920x1080", 1920, 1080, false),
          phone("18:9 2160x1080", 2160, 1080, true), phone("19.5:9 2340x1080", 2340, 1080, true),
          phone("20:9 2400x1080", 2400, 1080, true), phone("4:3 1024x768", 1024, 768, false),
          phone("4:3 2048x1536", 2048, 1536, false)};
}

// One arrangement of panels to lay out. The name goes into the failure messages, so it has to tell
// the state apart from the others.
struct PanelState {
  std::string name;
  // Order matters: the pairs are applied front to back, so a later entry for the same path
  // replaces an earlier one. A panel not listed gets no override.
  std::vector<std::pair<std::string, bool>> shown;  // paths under the canvas, and whether shown
};

// Ends in a slash because the relative paths of the HUD states are appended to it directly.
constexpr const char* kHud = "/HUD/Canvas/";

// The gameplay HUD's states as the game's components switch them.
std::vector<PanelState> hudStates() {
  // The base that each HUD state starts from. It hides the loading overlay, and the "loading"
  // state turns it back on by appending a second entry for the same path.
  const std::vector<std::pair<std::string, bool>> onFoot = {{"LoadingOverlay", false}};
  // Swaps the on-foot controls for the car panel and shows the control panel of the machine named.
  // The text must match one of the three compared here. "log truck" matches none of them, so it
  // gets the car panel with the three machine panels hidden.
  const auto driving = [&](const std::string& machine) {
    auto shown = onFoot;
    shown.insert(shown.end(), {{"FPSControlPanel", false},
                               {"CarControlPanel", true},
                               {"CarControlPanel/BackhoeArmPanel", false},
                               {"CarControlPanel/BackhoeControlPanel", machine == "backhoe"},
                               {"CarControlPanel/DumpControlPanel", machine == "dump truck"},
                               {"CarControlPanel/PickUpControlPanel", machine == "pickup"}});
    return shown;
  };
  // Takes the base by value, so a shared list such as onFoot stays unchanged, and appends the
  // additions at the end, where they override what the base said.
  const auto with = [](std::vector<std::pair<std::string, bool>> base,
                       std::vector<std::pair<std::string, bool>> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
  };
  // The tow argument names the element of the pause box to show: the on-foot states pass the note
  // and the log truck state passes the button.
  const auto paused = [&](auto base, const char* tow) {
    return with(base, {{"StopPanel", true}, {"StopButton", false}, {tow, true}});
  };
  std::vector<PanelState> states = {
      {"on foot", onFoot},
      {"on foot, pick up", with(onFoot, {{"FPSControlPanel/PickUpButton", true}})},
      {"on foot, drop", with(onFoot, {{"FPSControlPanel/DropButton", true}})},
      {"on foot, rope", with(onFoot, {{"FPSControlPanel/RopePanel", true}})},
      {"on foot, fuel shop", with(onFoot, {{"FuelPanel", true}})},
      {"on foot, a rewarded ad offered", with(onFoot, {{"FPSControlPanel/WatchAdButton", true}})},
      {"on foot, not enough money", with(onFoot, {{"FuelPanel", true}, {"NotEnoughMoney", true}})},
      {"on foot, paused", paused(onFoot, "StopPanel/Box/TowNote")},
      {"on foot, a notification", with(onFoot, {{"PushNotice", true}})},
      {"on foot, paused, a notification",
       with(paused(onFoot, "StopPanel/Box/TowNote"), {{"PushNotice", true}})},
      {"loading", with(onFoot, {{"LoadingOverlay", true}})},
      {"driving the backhoe, first entry",
       with(driving("backhoe"), {{"CarControlPanel/VehicleControlPanel/StartHint", true}})},
      {"driving the backhoe, arm panel open",
       with(driving("backhoe"), {{"CarControlPanel/BackhoeArmPanel", true},
                                 {"CarControlPanel/BackhoeControlPanel/Sticks", false}})},
      {"driving the backhoe, attachment question", with(driving("backhoe"), {{"AttachmentDialog", true}})},
      {"driving the backhoe, warnings",
       with(driving("backhoe"),
            {{"CarControlPanel/Gauges/NoFuel", true}, {"CarControlPanel/Gauges/EngineDamaged", true}})},
      {"driving the dump truck", driving("dump truck")},
      {"driving the backhoe, a notification", with(driving("backhoe"), {{"PushNotice", true}})},
      {"driving the dump truck, a notification", with(driving("dump truck"), {{"PushNotice", true}})},
      {"driving the pickup, service", with(driving("pickup"), {{"ServicePanel", true}})},
      {"driving the pickup, repair",
       with(driving("pickup"), {{"ServicePanel", true},
                                {"ServicePanel/Box/ConfirmButton/BuyLabel", false},
                                {"ServicePanel/Box/ConfirmButton/RepairLabel", true}})},
      {"driving the log truck, at the finish", with(driving("log truck"), {{"FinishButton", true}})},
      {"driving the log truck, finished", with(driving("log truck"), {{"FinishPanel", true}})},
      {"driving the log truck, paused", paused(driving("log truck"), "StopPanel/Box/TowButton")},
      {"driving the log truck, game over", with(driving("log truck"), {{"GameOverPanel", true}})},
  };
  // Each state once with the mission box open and once closed.
  const std::size_t count = states.size();
  // The count is taken before the loop because the loop appends to the same vector; testing
  // against the growing size would never end. The 24 states above become 48, and over seven screen
  // shapes that makes 336 layouts. The first 24 leave the mission box as the scene has it.
  for (std::size_t i = 0; i < count; ++i)
    states.push_back({states[i].name + ", mission box closed",
                      with(states[i].shown, {{"MissionInfo/InfoImage", false},
                                             {"MissionInfo/CloseInfoButton", false},
                                             {"MissionInfo/OpenInfoButton", true}})});
  return states;
}

// An empty list means no overrides: the menu is laid out as the scene has it.
std::vector<PanelState> menuStates() {
  return {{"menu", {}},
          {"menu, jobs", {{"JobBoard", true}}},
          {"menu, links", {{"LinksPanel", true}}},
          {"menu, loading", {{"FadePanel", true}}}};
}

// The corner a thumb works in: from the safe area's bottom corner out to the
// far edge of the controls named.
std::optional<engine::Rect> thumbCorner(const LayoutCheck& check, const std::vector<std::string>& names) {
  // Stays empty when none of the named controls was laid out, which lets the caller skip the zone.
  // Names are compared with the object's own name, not its path. The result is the box around the
  // controls; zoneFaults stretches it to the safe area's corner.
  std::optional<engine::Rect> corner;
  for (const CountedElement& e : check.elements) {
    if (std::find(names.begin(), names.end(), e.object->name()) == names.end()) continue;
    const engine::Rect r = e.box;
    // A Rect holds its minimum and its size, so the union has to subtract the new minimum from the
    // new maximum. Boxes from (10, 10) to (30, 30) and from (40, 5) to (50, 15) join into minimum
    // (10, 5) and size (40, 25).
    corner = corner ? engine::Rect{glm::min(corner->min, r.min),
                                   glm::max(corner->max(), r.max()) - glm::min(corner->min, r.min)}
                    : r;
  }
  return corner;
}

// Checks where the thumbs' controls sit, then that no work control intrudes on them. Y grows
// upward here, so the bottom half is the part below the centre's y.
std::vector<std::string> zoneFaults(const LayoutCheck& check) {
  std::vector<std::string> faults;
  const engine::Rect& safe = check.safeArea;
  const auto movement = thumbCorner(check, {"WalkStick", "SteerLeft", "SteerRight"});
  const auto pedals = thumbCorner(check, {"Brake", "Throttle"});
  // The box's far corner is enough to test: if its right and top edges stay within the centre
  // lines, so does the rest of it.
  if (movement && (movement->max().x > safe.centre().x || movement->max().y > safe.centre().y))
    faults.push_back("the movement controls leave the bottom-left quarter");
  // Mirrored for the right hand: the left edge is the one that must not cross the centre line.
  if (pedals && (pedals->min.x < safe.centre().x || pedals->max().y > safe.centre().y))
    faults.push_back("the pedals leave the bottom-right quarter");
  // Extends a controls box to the safe area's bottom corner on its side, so the gap between the
  // controls and the corner counts as taken too. With the safe area starting at (16, 16) and
  // movement controls reaching (300, 260), the left corner is 284 wide and 244 high. On the right
  // it runs from the controls' left edge to the safe area's right edge.
  const auto corner = [&](const engine::Rect& controls, bool left) {
    const float x0 = left ? safe.min.x : controls.min.x;
    const float x1 = left ? controls.max().x : safe.max().x;
    return engine::Rect{{x0, safe.min.y}, {x1 - x0, controls.max().y - safe.min.y}};
  };
  for (const CountedElement& e : check.elements) {
    // The slash on both sides matches what lies inside these panels, not the panel objects
    // themselves.
    const bool work = e.path.find("/BackhoeControlPanel/") != std::string::npos ||
                      e.path.find("/BackhoeArmPanel/") != std::string::npos ||
                      e.path.find("/DumpControlPanel/") != std::string::npos ||
                      e.path.find("/PickUpControlPanel/") != std::string::npos;
    // Elements not marked as controls may lie in a thumb corner, since nothing there is pressed.
    if (!work || !e.control) continue;
    if (movement && overlaps(e.box, corner(*movement, true)))
      faults.push_back(e.path + " lies in the movement corner");
    if (pedals && overlaps(e.box, corner(*pedals, false)))
      faults.push_back(e.path + " lies in the pedals' corner");
  }
  return faults;
}

// Loads both scenes and the font once for the whole suite, since loading them for each test would
// repeat the work. The tests share them and must leave them unchanged; the banner test, which adds
// objects to its scene, loads a copy of its own.
class HudLayoutTest : public ::testing::Test {
 protected:
  // The types are registered before the scenes load, because the loader builds components through
  // the registry.
  static void SetUpTestSuite() {
    engine::registerEngineTypes(registry());
    registerGameTypes(registry());
    std::string error;
    font() = std::make_unique<engine::Font>(
        engine::Font::load(engine::Font::defaultPath(), engine::Font::interfaceBakeHeight, error).value());
    engine::Assets assets(HH_SOURCE_CONTENT, registry());
    engine::SceneLoader loader(registry(), assets, HH_SOURCE_CONTENT);
    gameplay() = loader.load("scenes/gameplay.json", {&registry(), &time(), &log(), nullptr}, 1);
    menu() = loader.load("scenes/menu.json", {&registry(), &time(), &log(), nullptr}, 0);
  }
  // Releases the scenes here, while the registry, time and log whose addresses they were given
  // still exist, instead of leaving that to the order of static destruction.
  static void TearDownTestSuite() {
    gameplay().reset();
    menu().reset();
    font().reset();
  }
  static engine::Registry& registry() {
    static engine::Registry r;
    return r;
  }
  static engine::Time& time() {
    static engine::Time t;
    return t;
  }
  static engine::Log& log() {
    static engine::Log l;
    return l;
  }
  // Returned by reference so that setup can fill the pointer and teardown can clear it. It is null
  // outside that span, as are the two scene pointers below.
  static std::unique_ptr<engine::Font>& font() {
    static std::unique_ptr<engine::Font> f;
    return f;
  }
  static std::unique_ptr<engine::Scene>& gameplay() {
    static std::unique_ptr<engine::Scene> s;
    return s;
  }
  static std::unique_ptr<engine::Scene>& menu() {
    static std::unique_ptr<engine::Scene> s;
    return s;
  }

  // Every state at every shape; each fault names the state and the shape.
  static std::vector<std::string> faultsOf(const engine::Scene& scene, const std::vector<PanelState>& states,
                                           const std::string& prefix) {
    std::vector<std::string> faults;
    for (const PanelState& state : states) {
      ShownPanels shown;
      for (const auto& [path, on] : state.shown) {
        const std::string full = prefix + path;
        // A mistyped or renamed path would otherwise change nothing and let the state pass
        // untested. The check is not fatal, so the remaining states still run.
        EXPECT_NE(scene.findByPath(full), nullptr)
            << state.name << " names " << full << ", which is not in the scene";
        // Assignment lets the last entry for a path win: "loading" lists LoadingOverlay as false
        // and then true, and ends up shown.
        shown.overrides[full] = on;
      }
      for (const ScreenShape& shape : screenShapes()) {
        const LayoutCheck check = checkLayout(scene, shown, shape, *font());
        std::vector<std::string> found = check.faults;
        // The zone rules are added to the faults of the general layout rule, so both are reported
        // with the same state and shape.
        for (std::string& zone : zoneFaults(check)) found.push_back(std::move(zone));
        for (const std::string& fault : found)
          faults.push_back(fmt::format("[{}; {}] {}", state.name, shape.name, fault));
      }
    }
    return faults;
  }
};

// Each fault is its own non-fatal failure, so one run lists them all.
TEST_F(HudLayoutTest, EveryHudStateFitsEveryShape) {
  for (const std::string& fault : faultsOf(*gameplay(), hudStates(), kHud)) ADD_FAILURE() << fault;
}

// The scene's banner, drawn by the ad overlay into a copy of the gameplay
// scene, covers no control or readout of any HUD state at any shape. (The
// banner itself sits against the screen's edge, as the ad SDK places it, so
// only what it covers is checked, not the safe area.)
TEST_F(HudLayoutTest, TheBannerCoversNothingInAnyHudState) {
  // A separate copy, because the overlay puts its banner object into the scene it is synced with.
  engine::Assets assets(HH_SOURCE_CONTENT, registry());
  engine::SceneLoader loader(registry(), assets, HH_SOURCE_CONTENT);
  std::unique_ptr<engine::Scene> scene =
      loader.load("scenes/gameplay.json", {&registry(), &time(), &log(), nullptr}, 1);
  const engine::Object* bannerObject = scene->findByPath("/Ads/Banner");
  ASSERT_NE(bannerObject, nullptr);
  const auto* reklam = bannerObject->find<BannerReklam>();
  ASSERT_NE(reklam, nullptr);

  kits::AdServiceSettings settings;
  settings.test.latencySeconds = 0;
  kits::AdService service(HH_SOURCE_CONTENT, settings);
  // The unit and the position come from the scene's own component, so moving the banner in the
  // content changes what is tested.
  auto banner = service.createBanner(reklam->idAndroid, kits::kStandardBanner, reklam->adPos);
  banner->load(kits::AdRequest());
  // The limit is real time, while t is a made-up clock that advances a sixtieth of a second per
  // pump, however fast the loop turns. A banner that never appears therefore fails the assertion
  // below instead of hanging the test.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (double t = 0; !banner->visible() && std::chrono::steady_clock::now() < giveUp; t += 1.0 / 60)
    service.pump(t);
  ASSERT_TRUE(banner->visible());
  {
    // The enclosing block ends the overlay's life before the scene is flushed and the banner and
    // service go away.
    kits::AdOverlay overlay(service);
    overlay.sync(*scene, true);
    ASSERT_NE(scene->findByPath("/AdOverlay/Banner"), nullptr);

    for (const PanelState& state : hudStates()) {
      ShownPanels shown;
      for (const auto& [path, on] : state.shown) shown.overrides[kHud + path] = on;
      for (const ScreenShape& shape : screenShapes()) {
        const LayoutCheck check = checkLayout(*scene, shown, shape, *font());
        // The banner is laid out along with the HUD, so its box is comparable with the others. If
        // it were missing, the overlap loop would have nothing to test, hence the fatal check.
        const auto drawn =
            std::find_if(check.elements.begin(), check.elements.end(),
                         [](const CountedElement& e) { return e.path == "/AdOverlay/Banner"; });
        ASSERT_NE(drawn, check.elements.end()) << state.name << "; " << shape.name;
        // Skips the overlay's own elements, or the banner would be reported as covering itself.
        for (const CountedElement& e : check.elements)
          if (!e.path.starts_with("/AdOverlay") && overlaps(e.box, drawn->box))
            ADD_FAILURE() << "[" << state.name << "; " << shape.name << "] the banner covers " << e.path;
      }
    }
  }
  // Comes after the overlay's block, so destroys queued as the overlay ended are carried out too.
  // The banner is then released ahead of the service that created it.
  scene->flushDestroys();
  banner.reset();
}

// The bands the mission markers are kept in (the marker's whole drawn size
// stays inside its band) lie inside the safe area at every shape, so no
// marker slides under a notch.
TEST_F(HudLayoutTest, TheMarkerBandsLieInsideTheSafeAreaAtEveryShape) {
  for (const char* panel : {"CarControlPanel", "FPSControlPanel"}) {
    const engine::Object* band = gameplay()->findByPath(kHud + std::string(panel) + "/MarkerBand");
    ASSERT_NE(band, nullptr) << panel;
    for (const ScreenShape& shape : screenShapes()) {
      // The band's rectangle is in canvas units and the safe area in pixels, so it is scaled
      // before comparing. At a scale of 1.5, a corner at (40, 20) becomes (60, 30).
      const engine::Rect units = band->find<engine::RectElement>()->rect(shape.pixels);
      const float scale = engine::canvasSpaceOf(*band, shape.pixels).scale();
      const engine::Vec2 min = units.min * scale, max = units.max() * scale;
      const engine::Rect safe = checkLayout(*gameplay(), ShownPanels{}, shape, *font()).safeArea;
      // Half a pixel of slack absorbs rounding: against a safe edge at 113.4, a band starting at
      // 113 passes and one at 112.8 fails.
      EXPECT_GE(min.x, safe.min.x - 0.5f) << panel << " at " << shape.name;
      EXPECT_GE(min.y, safe.min.y - 0.5f) << panel << " at " << shape.name;
      EXPECT_LE(max.x, safe.max().x + 0.5f) << panel << " at " << shape.name;
      EXPECT_LE(max.y, safe.max().y + 0.5f) << panel << " at " << shape.name;
    }
  }
}

// Runs the same checks as the HUD, with the menu's own canvas prefix. The thumb-zone rules apply
// only where the named controls are found.
TEST_F(HudLayoutTest, EveryMenuScreenFitsEveryShape) {
  for (const std::string& fault : faultsOf(*menu(), menuStates(), "/Canvas/")) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace game::layout

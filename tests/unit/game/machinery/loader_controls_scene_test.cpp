// The loader's sticks and the gear controls as a scene file names them: the
// fields reach the components, and a scene that leaves a required reference
// empty is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/slider.h"
#include "game/game_types.h"
#include "game/machinery/change_active_color.h"
#include "game/machinery/game_backhoe.h"
#include "game/machinery/gear_controller.h"
#include "game/machinery/joystick_front_loader_control.h"
#include "kits/joystick/virtual_joystick.h"
#include "kits/vehicle/vehicle_switcher.h"

namespace game {
namespace {

using ::testing::HasSubstr;
using json = nlohmann::json;

// Every control filled; a test takes out what it checks.
const json kControls = json::parse(R"({"objects": [
  {"name": "Backhoe", "components": [{"type": "GameBackhoeController"}, {"type": "GameBackhoeInput"}]},
  {"name": "Vehicles", "components": [{"type": "GameVehicleSwitcher"}]},
  {"name": "HUD", "children": [
    {"name": "LoaderStick", "components": [{"type": "VirtualJoystick", "fields": {"squareGate": true}}]},
    {"name": "SwingStick", "components": [{"type": "VirtualJoystick"}]},
    {"name": "ArmStick", "components": [{"type": "VirtualJoystick"}]},
    {"name": "Sticks", "components": [{"type": "JoystickFrontLoaderControl", "fields": {
      "fixedJoystick": "/HUD/LoaderStick", "rotateandliefixedJoystick": "/HUD/SwingStick",
      "backbucketandsecondarmfixedJoystick": "/HUD/ArmStick", "loaderInput": "/Backhoe"}}]},
    {"name": "Gears", "components": [{"type": "ChangeActiveColor", "fields": {
      "vcChanger": "/Vehicles", "gearButtons": ["/HUD/Gears/First", "/HUD/Gears/Second"],
      "startAnim": "/HUD/Gears/Start"}}],
     "children": [{"name": "First"}, {"name": "Second"}, {"name": "Start"}]},
    {"name": "GearSlider", "components": [{"type": "Slider"}, {"type": "GearController", "fields": {
      "kovaSlider": "/HUD/GearSlider", "currentGear": 1}}]}]}]})");

// These pointers count positions in `kControls`: object 2 is the HUD and its child 3 is Sticks.
// Inserting an object, child or component ahead of one of them shifts the numbers, which must then
// be changed here too.
constexpr const char* kSticks = "/objects/2/children/3/components/0/fields";
constexpr const char* kGears = "/objects/2/children/4/components/0/fields";
// Component 1, because the Slider comes first on the same object.
constexpr const char* kSlider = "/objects/2/children/5/components/1/fields";

class LoaderControlsSceneTest : public ::testing::Test {
 protected:
  LoaderControlsSceneTest() {
    // The types must be registered before a build, because the document names its components by
    // type and the loader gets this registry to find them.
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
  }

  // Builds straight from the JSON in memory; nothing is written to the temporary folder. The scene
  // is given pointers to the fixture's registry, time and log, so it must not outlive the fixture;
  // the tests hold it in a local or drop it at once.
  std::unique_ptr<engine::Scene> build(const json& document) {
    engine::Assets assets(content.path(), registry);
    return engine::SceneLoader(registry, assets, content.path())
        .build(document, "scenes/yard.json", {&registry, &time, &log, nullptr}, 1);
  }
  // The scene's error when `field` is taken out of the component at `pointer`.
  std::string errorWithout(const char* pointer, const std::string& field) {
    // Works on a copy, so `kControls` stays complete for the next case.
    json document = kControls;
    document[json::json_pointer(pointer)].erase(field);
    try {
      build(document);
    } catch (const engine::ContentError& e) {
      // Only a content error counts as a refusal; an exception of another type leaves the function
      // and fails the test.
      return e.what();
    }
    // Returned when the scene was accepted. It contains neither text the caller looks for, so a
    // missing refusal fails both checks.
    return "loaded";
  }

  engine::TemporaryFolder content;
  engine::Registry registry;
  engine::Time time;
  engine::Log log;
};

TEST_F(LoaderControlsSceneTest, TheScenesFieldsReachTheControls) {
  const std::unique_ptr<engine::Scene> scene = build(kControls);
  const auto at = [&](const char* path) { return scene->findByPath(path); };
  // The reference points into the scene, so it is valid only while `scene` lives.
  const auto& sticks = *at("/HUD/Sticks")->find<JoystickFrontLoaderControl>();
  EXPECT_EQ(sticks.fixedJoystick, at("/HUD/LoaderStick")->find<kits::VirtualJoystick>());
  // Only this stick sets `squareGate` in the document, which shows that a plain value arrives as
  // well as the references.
  EXPECT_TRUE(sticks.fixedJoystick->squareGate);
  EXPECT_EQ(sticks.rotateandliefixedJoystick, at("/HUD/SwingStick")->find<kits::VirtualJoystick>());
  EXPECT_EQ(sticks.backbucketandsecondarmfixedJoystick, at("/HUD/ArmStick")->find<kits::VirtualJoystick>());
  // The document gives just the object's path. The Backhoe carries two components, and the field
  // receives the one of its own type.
  EXPECT_EQ(sticks.loaderInput, at("/Backhoe")->find<GameBackhoeInput>());

  const auto& colors = *at("/HUD/Gears")->find<ChangeActiveColor>();
  // The object holds a GameVehicleSwitcher, reached here through the kit's type.
  EXPECT_EQ(colors.vcChanger, at("/Vehicles")->find<kits::VehicleSwitcher>());
  // Compares the order too: First must stay ahead of Second, as in the document.
  EXPECT_EQ(colors.gearButtons,
            (std::vector<engine::Object*>{at("/HUD/Gears/First"), at("/HUD/Gears/Second")}));
  EXPECT_EQ(colors.startAnim, at("/HUD/Gears/Start"));

  const auto& gears = *at("/HUD/GearSlider")->find<GearController>();
  EXPECT_EQ(gears.kovaSlider, at("/HUD/GearSlider")->find<engine::Slider>());
  // Still the document's 1, because no frame has run; the controller's first frame would set the
  // gear to 0.
  EXPECT_EQ(gears.currentGear, 1);
}

TEST_F(LoaderControlsSceneTest, TheLoaderInputMayBeLeftOut) {
  json document = kControls;
  document[json::json_pointer(kSticks)].erase("loaderInput");
  // Unlike the references in the next test, this one is optional: without it the sticks simply do
  // nothing.
  EXPECT_NO_THROW(build(document));
}

TEST_F(LoaderControlsSceneTest, AnEmptyRequiredReferenceIsRefused) {
  struct {
    const char* pointer;
    const char* field;
  } const cases[] = {
      {kSticks, "fixedJoystick"},
      {kSticks, "rotateandliefixedJoystick"},
      {kSticks, "backbucketandsecondarmfixedJoystick"},
      {kGears, "vcChanger"},
      {kGears, "startAnim"},
      {kSlider, "kovaSlider"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Takes out one field at a time from a full document, so the error can only come from that
    // field.
    const std::string error = errorWithout(c.pointer, c.field);
    // The message must give the field's full place, for example
    // /objects/2/children/3/components/0/fields/fixedJoystick, so that whoever edits the scene can
    // find it.
    EXPECT_THAT(error, HasSubstr(std::string(c.pointer) + "/" + c.field));
    EXPECT_THAT(error, HasSubstr(std::string(c.field) + " to be filled"));
  }
}

}  // namespace
}  // namespace game

// The HUD in scenes loaded from files: the fields a scene sets, Restart,
// and leaving for the main menu.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/text.h"
#include "game/effects/light_manager.h"
#include "game/game_types.h"
#include "game/hud/canvas_control.h"
#include "game/hud/finish_canvas.h"
#include "game/hud/info_text_control.h"
#include "game/hud/info_text_so.h"
#include "game/save/preference_keys.h"

namespace game {
namespace {

// The day-night component, counting the times it is asked to store its clock.
class CountingLightManager : public LightManager {
 public:
  int saves = 0;
  // This replaces the base's saving and does not call it, so the count shows how often the HUD
  // asked and nothing is stored.
  void saveWatch() override { ++saves; }
};

// A HUD with its money texts, finish panel, info panel and day-night
// component, as a scene file sets it up.
constexpr const char* kHudScene = R"({"objects": [
  {"name": "Sky", "components": [{"type": "CountingLightManager"}]},
  {"name": "HUD", "components": [
    {"type": "CanvasControl", "fields": {
      "finCanvas": "/HUD/Finish", "lightManager": "/Sky", "startTime": 5, "detechMode": 4,
      "TotalDolar": "/HUD/TotalDolar", "charecterMoney": "/HUD/CharecterMoney",
      "homeObj": "/Home", "StopPanel": "/HUD/Stop", "FinishPanel": "/HUD/Finish",
      "GameOverPanel": "/HUD/GameOver", "notEnoughMoneyPnaleAlert": "/HUD/Alert",
      "CanvasFadeObjectPinpong": "/HUD/Fade", "VehicleRepairPanel": "/HUD/Service",
      "vehicleRepairValueText": "/HUD/Service/Question", "audioSource": "/HUD/Sound",
      "audioClipRepair": "assets/click.json", "audioClipFuel": "assets/click.json",
      "audioClipForklift": "assets/click.json", "forkliftGetButton": "/HUD/Dialog",
      "forkliftText": "/HUD/Dialog/Question", "forkliftObj": "/Arm/Forklift",
      "HummerGameObj": "/Arm/Hammer", "BucketGameObj": "/Arm/Bucket", "BucketTeeth": "/Arm/Teeth",
      "BucketCollider": "/Arm/BucketCollider", "vehicleChanger": "/Vehicles",
      "backhoeController": "/Arm"}}],
   "children": [
    {"name": "Stop", "active": false}, {"name": "GameOver", "active": false},
    {"name": "Alert", "active": false}, {"name": "Fade", "active": false},
    {"name": "Service", "active": false, "children": [{"name": "Question", "components": [{"type": "Text"}]}]},
    {"name": "Dialog", "active": false, "children": [{"name": "Question", "components": [{"type": "Text"}]}]},
    {"name": "Sound", "components": [{"type": "AudioSource"}]},
    {"name": "TotalDolar", "components": [{"type": "Text"}]},
    {"name": "CharecterMoney", "components": [{"type": "Text"}]},
    {"name": "Finish", "components": [
      {"type": "FınıshCanvas", "fields": {
        "info_sc_object": "assets/missions.json", "cvControl": "/HUD"}}]},
    {"name": "Info", "components": [
      {"type": "InfoTextControl", "fields": {"infoText": "/HUD/Info", "info_sc_object": "assets/missions.json"}},
      {"type": "Text"}]}]},
  {"name": "Home"},
  {"name": "Vehicles", "components": [{"type": "GameVehicleSwitcher"}]},
  {"name": "Arm", "components": [{"type": "GameBackhoeController"}], "children": [
    {"name": "Forklift", "active": false}, {"name": "Hammer", "active": false}, {"name": "Bucket"},
    {"name": "Teeth"}, {"name": "BucketCollider"}]}]})";

// The lists run side by side: index 1 is the mission Mud in each of them, with number 2, price
// 2750 and the text about digging. Only indexes 0 and 1 exist.
constexpr const char* kMissions = R"({"type": "InfoTextSO", "fields": {
  "missionNumber": [1, 2], "kmNumber": [3, 9], "missionPrice": [1500, 2750],
  "missionName": ["Logs", "Mud"], "missionAciklama": ["Haul the logs", "Dig the mud"],
  "missionAgirlikNumber": [9, 4]}})";

// Scene 0 is an empty menu; scenes 1 and 2 carry the HUD.
class HudSceneChangeTest : public ::testing::Test {
 protected:
  // The order matters. The files are written before the application is built over their folder,
  // and the types are registered before any scene that names them is loaded.
  HudSceneChangeTest() {
    content.write("build.json",
                  R"({"scenes": ["scenes/menu.json", "scenes/play.json", "scenes/yard.json"]})");
    content.write("scenes/menu.json", R"({"objects": []})");
    content.write("scenes/play.json", kHudScene);
    content.write("scenes/yard.json", kHudScene);
    content.write("assets/missions.json", kMissions);
    content.write("assets/click.json", R"({"type": "AudioClip", "fields": {"length": 0.1}})");
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    // Naming LightManager as the base lets the HUD's lightManager field in the scene file accept
    // this derived component.
    registry.add<CountingLightManager>("CountingLightManager").base<LightManager>();
    log.setConsoleLevel(engine::LogLevel::error);
    app = std::make_unique<engine::Application>(registry, log, platform,
                                                engine::ApplicationSettings{content.path(), data.path()});
    app->start();
    app->runFrame();
  }

  // A load only takes effect when the next frame starts, so a frame runs before the index is
  // checked. A failed ASSERT here leaves this helper but does not end the test that called it.
  void enter(int buildIndex) {
    ASSERT_TRUE(app->loadScene(buildIndex));
    app->runFrame();
    ASSERT_EQ(scene().buildIndex(), buildIndex);
  }
  engine::Scene& scene() { return *app->activeScene(); }
  // The HUD is looked up on every call, because a scene load replaces the objects. A reference
  // kept from before a load must not be used after it.
  CanvasControl& hud() { return *scene().findByPath("/HUD")->find<CanvasControl>(); }
  CountingLightManager& sky() { return *scene().findByPath("/Sky")->find<CountingLightManager>(); }

  // Members are destroyed in reverse order, so the application, declared last, goes before the
  // folders, registry, log and platform it was built with. The platform takes the log, so the log
  // has to stand before it.
  engine::TemporaryFolder content;
  engine::TemporaryFolder data;
  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::unique_ptr<engine::Application> app;
};

TEST_F(HudSceneChangeTest, AScenesFieldsReachTheHudAndTheMissionAsset) {
  // The level is chosen before the scene is entered, so that the info text can pick its
  // description while the scene comes up. Level 1 is the second entry, Dig the mud.
  app->prefs().setInt(keys::SelectedLevelInt, 1);
  enter(1);
  CanvasControl& control = hud();
  // The scene file stores this field as the number 4, which is the value of forklift.
  EXPECT_EQ(control.detechMode, forklift);
  EXPECT_EQ(control.lightManager, &sky());
  const FınıshCanvas* finish = control.finCanvas;
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(finish->cvControl, &control);
  ASSERT_NE(finish->info_sc_object, nullptr);
  const InfoTextSO& missions = *finish->info_sc_object;
  EXPECT_EQ(missions.missionNumber, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(missions.kmNumber, (std::vector<std::int32_t>{3, 9}));
  EXPECT_EQ(missions.missionPrice, (std::vector<std::int32_t>{1500, 2750}));
  EXPECT_EQ(missions.missionName, (std::vector<std::string>{"Logs", "Mud"}));
  EXPECT_EQ(missions.missionAgirlikNumber, (std::vector<std::int32_t>{9, 4}));
  const auto* info = scene().findByPath("/HUD/Info")->find<InfoTextControl>();
  // The finish panel and the info text name the same asset path. Comparing addresses proves that
  // they share one object and do not each hold an equal copy.
  EXPECT_EQ(info->info_sc_object, &missions) << "one asset file, loaded once";
  EXPECT_EQ(info->infoText->text(), "Dig the mud");
  EXPECT_EQ(control.TotalDolar->text(), "0$");
  // The same field is read once more through reflection, from a pointer to the component base, and
  // the enum comes out as the plain number used in the file.
  const engine::FieldValue mode = registry.find("CanvasControl")
                                      ->findField("detechMode")
                                      ->inspect(static_cast<const engine::Component*>(&control));
  EXPECT_EQ(mode.plain, 4);
}

TEST_F(HudSceneChangeTest, RestartLoadsTheActiveSceneAgainFromItsFile) {
  // Both scenes have the same content and differ only in their index, so a Restart that loaded a
  // fixed scene would fail for one of them.
  for (const int buildIndex : {1, 2}) {
    SCOPED_TRACE(buildIndex);
    enter(buildIndex);
    // These three changes exist only in memory: a different station kind, a late clock and an
    // extra object. Loading the file again must undo all of them.
    hud().detechMode = hummer;
    hud().startTime = 500;
    scene().createObject("DroppedLog");
    const engine::Scene* before = &scene();
    hud().Restart();
    EXPECT_EQ(&scene(), before) << "the load takes effect at the start of the next frame";
    app->runFrame();
    EXPECT_EQ(scene().buildIndex(), buildIndex);
    EXPECT_EQ(scene().findByPath("/DroppedLog"), nullptr);
    EXPECT_EQ(hud().detechMode, forklift);
    // The clock starts at 5 again and has run for one frame at most, so it is still below 6. A
    // kept value would be 500 or more.
    EXPECT_LT(hud().startTime, 6) << "the clock starts again from the scene's value";
  }
}

TEST_F(HudSceneChangeTest, MainMenuAndNextOpenStoreTheTimeOfDayThenLoadTheMenu) {
  for (const char* operation : {"MainMenu", "NextOpen"}) {
    SCOPED_TRACE(operation);
    // Each round enters the scene anew, which creates a fresh day-night component whose count
    // starts at 0. That is why one save is expected in both rounds.
    enter(2);
    CanvasControl& control = hud();
    // The operation is found by its registered name and called without arguments, so the test also
    // covers the registration of both names.
    registry.typeOf(control)->findOperation(operation)->invoke(control, {});
    // The count has to be read before the next frame, since that frame loads the menu, which has
    // no Sky object.
    EXPECT_EQ(sky().saves, 1);
    app->runFrame();
    EXPECT_EQ(scene().buildIndex(), 0);
  }
}

TEST_F(HudSceneChangeTest, LeavingWithoutADayNightComponentStillLoadsTheMenu) {
  enter(1);
  // A null reference skips the saving step but must not stop the load that follows it.
  hud().lightManager = nullptr;
  hud().MainMenu();
  app->runFrame();
  EXPECT_EQ(scene().buildIndex(), 0);
}

}  // namespace
}  // namespace game

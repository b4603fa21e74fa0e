/*
 * Calls the main menu's operations in a running application and checks their effect on the
 * preference store, the loaded scene and the platform. Starting a game shows the fade panel at
 * once, then waits three seconds of game time before scene 1 replaces the menu, scene 0. The
 * loading progress is static and outlives a scene, so its test loads the same scene twice in one
 * run.
 */
#include "game/menu/main_menu_manager.h"

#include "../game_fixture.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/menu/loading.h"

namespace game {
namespace {

using MainMenuTest = testing::GameFixture;

MainMenuManager& menu(engine::Scene& scene) { return *scene.findFirst<MainMenuManager>(); }

TEST_F(MainMenuTest, NewGameWipesTheStoreBeforeTheWait) {
  app->prefs().setInt("GameScore", 900);
  app->prefs().setFloat("MinimapCameraHeight", 60);
  menu(scene()).OpenNewGame();
  EXPECT_FALSE(app->prefs().has("GameScore"));
  EXPECT_FALSE(app->prefs().has("MinimapCameraHeight"));
  EXPECT_TRUE(scene().findByPath("/Canvas/FadePanel")->activeInScene());
  // No frame has run yet, so the wipe is done within the call itself and does not wait for the
  // load.
  EXPECT_EQ(scene().buildIndex(), 0);
}

TEST_F(MainMenuTest, ContinueLoadsTheGameplaySceneAfterThreeSecondsOfGameTime) {
  app->prefs().setInt("fuelGetted", 1);  // a player past the first-start grant
  app->prefs().setInt("GameScore", 900);
  menu(scene()).OpenContinueGame();
  runFrames(179);
  EXPECT_EQ(scene().buildIndex(), 0);
  runFrames(2);  // the wait ends in frame 180; the scene replaces the menu in the next
  EXPECT_EQ(scene().buildIndex(), 1);
  EXPECT_EQ(app->prefs().getInt("GameScore"), 900);
}

TEST_F(MainMenuTest, APausedGameDelaysTheLoad) {
  menu(scene()).OpenContinueGame();
  app->setTimeScale(0);
  // More than three times the normal wait, yet none of it counts at time scale 0.
  runFrames(600);
  EXPECT_EQ(scene().buildIndex(), 0);
  app->setTimeScale(1);
  runFrames(182);
  EXPECT_EQ(scene().buildIndex(), 1);
}

TEST_F(MainMenuTest, CloseGameQuitsAtTheEndOfTheFrame) {
  menu(scene()).CloseGame();
  // The call only requests the quit; the current frame is still allowed to finish.
  EXPECT_TRUE(app->running());
  runFrames(1);
  EXPECT_FALSE(app->running());
}

TEST_F(MainMenuTest, PrivacyPolicyGoesToThePlatform) {
  menu(scene()).OpenPrivacyPolicy();
  ASSERT_EQ(platform.openedAddresses().size(), 1u);
  EXPECT_EQ(platform.openedAddresses()[0], "https://example.org/heavyhaul/privacy-policy");
}

TEST_F(MainMenuTest, LoadingFillsFromProcessWideProgressOnce) {
  app->loadScene(1);
  runFrames(1);
  auto* loading = scene().findFirst<Loading>();
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(Loading::isloading);
  runFrames(160);
  EXPECT_FALSE(Loading::isloading);
  EXPECT_EQ(Loading::fillCount, 0.0f);
  EXPECT_FALSE(loading->LoadingPanel->activeInScene());
  // The same run loads the scene again: the overlay is hidden at once.
  app->loadScene(1);
  // One frame into the first load the overlay was still filling; here it must already be hidden.
  runFrames(1);
  EXPECT_FALSE(scene().findByPath("/HUD/Canvas/LoadingOverlay/LoadingPanel")->activeInScene());
}

}  // namespace
}  // namespace game

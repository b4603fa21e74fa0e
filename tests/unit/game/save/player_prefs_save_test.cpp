/*
 * Checks that values pass unchanged between the save component and the application's preference
 * store in both directions: what one side writes, the other reads at once, and a new run of the
 * application reads it too. The component is made on first use, so it belongs to the run in which
 * a test first asks for it.
 */
#include "game/save/player_prefs_save.h"

#include "../game_fixture.h"
#include "engine/core/scene.h"

namespace game {
namespace {

class PlayerPrefsSaveTest : public testing::GameFixture {
 protected:
  PlayerPrefsSave& wrapper() {
    if (!wrapper_) wrapper_ = &scene().createObject("Saver").addComponent<PlayerPrefsSave>();
    return *wrapper_;
  }
  PlayerPrefsSave* wrapper_ = nullptr;
};

TEST_F(PlayerPrefsSaveTest, WritesTakeTheValueFirstAndReachTheStoreAtOnce) {
  wrapper().SaveIntData(25000, "GameScore");
  wrapper().SaveFloatData(37.25f, "SavedFuelDumpTruck");
  wrapper().SaveStringData("hello", "Greeting");
  EXPECT_EQ(app->prefs().getInt("GameScore"), 25000);
  EXPECT_FLOAT_EQ(app->prefs().getFloat("SavedFuelDumpTruck"), 37.25f);
  EXPECT_EQ(app->prefs().getString("Greeting"), "hello");
}

TEST_F(PlayerPrefsSaveTest, ReadsSeeWritesMadeDirectlyInTheStore) {
  app->prefs().setInt("fuelGetted", 1);
  app->prefs().setFloat("Playerx", -3.5f);
  EXPECT_EQ(wrapper().GetIntData("fuelGetted"), 1);
  EXPECT_FLOAT_EQ(wrapper().GetFloatData("Playerx"), -3.5f);
  EXPECT_TRUE(wrapper().GetGetDataInfo("Playerx"));
}

TEST_F(PlayerPrefsSaveTest, MissingKeysReadTheTypesZero) {
  EXPECT_EQ(wrapper().GetIntData("GameScore"), 0);
  EXPECT_EQ(wrapper().GetFloatData("TimeOfDay"), 0.0f);
  EXPECT_EQ(wrapper().GetStringData("Nothing"), "");
  EXPECT_FALSE(wrapper().GetGetDataInfo("GameScore"));
}

TEST_F(PlayerPrefsSaveTest, ValuesSurviveARestart) {
  wrapper().SaveIntData(777, "GameScore");
  wrapper().SaveFloatData(12.5f, "SavedDamageLogTruck");
  runFrames(1);
  app->quit();
  startApplication();
  // The cached pointer belongs to the run that has quit; clearing it makes wrapper() add a new
  // component to the new scene.
  wrapper_ = nullptr;
  EXPECT_EQ(wrapper().GetIntData("GameScore"), 777);
  EXPECT_FLOAT_EQ(wrapper().GetFloatData("SavedDamageLogTruck"), 12.5f);
}

}  // namespace
}  // namespace game

// FınıshCanvas: the play time and the pay on the finish panel, and the
// credit of the pay.

#include "game/hud/finish_canvas.h"

#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "hud_scene.h"

namespace game::scenetest {
namespace {

TEST_F(HudTest, ThePlayTimeShowsWholeHoursAndTotalMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* hour;    // "H": left as the scene has it
    const char* second;  // minutes and seconds
  };
  // Minutes count the whole time and are not reduced by the hours: 3725 s gives an hour text of 1:
  // beside 62:05. Fractions of a second are cut off, so 59.9 shows as 59. The hour text is written
  // only when the hour is not zero, which is why 86400 s, wrapped to hour 0, leaves it alone.
  for (const Case& c : std::vector<Case>{{0, "H", "00:00"},
                                         {59.9f, "H", "00:59"},
                                         {60, "H", "01:00"},
                                         {605.5f, "H", "10:05"},
                                         {3599.9f, "H", "59:59"},
                                         {3600, "1:", "60:00"},
                                         {3725, "1:", "62:05"},
                                         {4500, "1:", "75:00"},
                                         {7322, "2:", "122:02"},
                                         // Hours wrap at a day; the minutes do not.
                                         {86400, "H", "1440:00"},
                                         {90000, "1:", "1500:00"}}) {
    SCOPED_TRACE(c.seconds);
    // Without this reset, a row with no hours would still show the hour of the row before.
    finish->hourTimeText->setText("H");
    hud->startTime = c.seconds;
    invoke(*finish, "fillFinishedValues");
    EXPECT_EQ(finish->hourTimeText->text(), c.hour);
    EXPECT_EQ(finish->secondTimeText->text(), c.second);
    EXPECT_EQ(finish->minTimeText->text(), "M") << "the minutes text is the scene's";
  }
}

TEST_F(HudTest, ThePayIsTheSelectedMissionsPriceAndEveryFinishPaysAgain) {
  prefs().setInt(keys::GameScore, 1000);
  prefs().setInt(keys::SelectedMission, 1);
  // Mission 1 is the second price, 250. Nothing marks a mission as paid, so the second call adds
  // 250 again.
  finish->fillFinishedValues();
  EXPECT_EQ(finish->moneyText->text(), "250");
  EXPECT_EQ(money(), 1250);
  finish->fillFinishedValues();
  EXPECT_EQ(money(), 1500);
  frames(1);
  EXPECT_EQ(hud->TotalDolar->text(), "1500$");
}

// A balance near the top of its range keeps the most it can hold instead of
// wrapping round to a large debt.
TEST_F(HudTest, APayPastTheLargestBalanceStopsThere) {
  // The pay of 250 would end 150 past the limit. The second call then starts from the limit
  // itself.
  prefs().setInt(keys::GameScore, std::numeric_limits<std::int32_t>::max() - 100);
  prefs().setInt(keys::SelectedMission, 1);
  finish->fillFinishedValues();
  EXPECT_EQ(money(), std::numeric_limits<std::int32_t>::max());
  finish->fillFinishedValues();
  EXPECT_EQ(money(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(HudTest, WithNoMissionStoredThePayIsThatOfTheFirstMission) {
  finish->fillFinishedValues();
  EXPECT_EQ(finish->moneyText->text(), "100");
  EXPECT_EQ(money(), 100);
}

TEST_F(HudTest, AMissionWithNoPriceIsLoggedOnceAPerCallAndPaysNothing) {
  // With three prices the valid indexes are 0 to 2, so -1 and 3 lie just outside, and the other
  // two are the ends of the type.
  for (const std::int32_t mission : {-1, 3, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(mission);
    // The counts below are totals since the last clear, so each mission needs an empty log.
    log.clear();
    prefs().setInt(keys::GameScore, 800);
    prefs().setInt(keys::SelectedMission, mission);
    hud->startTime = 3725;
    finish->hourTimeText->setText("H");
    finish->fillFinishedValues();
    EXPECT_EQ(logged("is not a mission of InfoTextSO (3 prices); nothing paid"), 1u);
    EXPECT_EQ(logged("SelectedMission " + std::to_string(mission) + " "), 1u);
    EXPECT_EQ(money(), 800);
    EXPECT_EQ(finish->moneyText->text(), "pay");
    // The time is still shown.
    EXPECT_EQ(finish->hourTimeText->text(), "1:");
    EXPECT_EQ(finish->secondTimeText->text(), "62:05");
    finish->fillFinishedValues();
    EXPECT_EQ(logged("nothing paid"), 2u) << "once a call";
  }
}

TEST_F(HudTest, AnAssetWithoutPricesPaysNothing) {
  // With an empty list even index 0, the default, is out of range.
  missions.missionPrice.clear();
  prefs().setInt(keys::GameScore, 800);
  finish->fillFinishedValues();
  EXPECT_EQ(logged("SelectedMission 0 is not a mission of InfoTextSO (0 prices)"), 1u);
  EXPECT_EQ(money(), 800);
}

}  // namespace
}  // namespace game::scenetest

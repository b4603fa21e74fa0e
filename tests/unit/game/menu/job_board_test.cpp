// The menu's job board, on the real menu scene and mission asset: which jobs
// are open, what the rows show, and what choosing a job stores and starts.

#include "game/menu/job_board.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../game_fixture.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/hud/info_text_so.h"
#include "game/save/preference_keys.h"

namespace game {
namespace {

// The helpers look the board up in the current scene on every call, so they work only while the
// menu is loaded. Rows are read with at(), which throws on a missing row instead of reading past
// the list.
class JobBoardTest : public testing::GameFixture {
 protected:
  JobBoard& board() { return *scene().findFirst<JobBoard>(); }
  engine::Button& row(int k) { return *board().jobButtons.at(static_cast<std::size_t>(k)); }
  std::string name(int k) { return board().jobNames.at(static_cast<std::size_t>(k))->text(); }
  std::string pay(int k) { return board().jobPays.at(static_cast<std::size_t>(k))->text(); }
  std::vector<bool> openRows() {
    std::vector<bool> open;
    for (int k = 0; k < 3; ++k) open.push_back(row(k).interactable());
    return open;
  }
};

TEST_F(JobBoardTest, JobsUpToTheUnlockedLevelAreOpenAndTheRestGreyedAndLocked) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> unlocked;
    std::vector<bool> open;
  };
  // The stored level is the highest open job index, so 1 opens rows 0 and 1. Levels beyond the
  // last job open all three, and a negative or absent level still leaves row 0 open.
  for (const Case& c :
       std::vector<Case>{{"a fresh store", std::nullopt, {true, false, false}},
                         {"the mud job unlocked", 1, {true, true, false}},
                         {"every job unlocked", 2, {true, true, true}},
                         {"more than there are jobs", 7, {true, true, true}},
                         {"a negative level keeps the first job", -3, {true, false, false}}}) {
    SCOPED_TRACE(c.name);
    // Wiping first keeps the previous case's level from leaking in, and leaves the key truly
    // absent for the fresh store.
    app->prefs().deleteAll();
    if (c.unlocked) app->prefs().setInt(keys::CurrentLevelUnlocked, *c.unlocked);
    // One board serves all five cases, so opening it has to work the rows out again, locking as
    // well as unlocking: the last case goes from three open rows back to one.
    board().OpenBoard();
    EXPECT_TRUE(board().panel->activeInScene());
    EXPECT_EQ(openRows(), c.open);
    for (int k = 0; k < 3; ++k) {
      const bool open = c.open[static_cast<std::size_t>(k)];
      EXPECT_EQ(row(k).object().find<engine::Image>()->color(),
                open ? board().openColor : board().lockedColor);
    }
    board().CloseBoard();
    EXPECT_FALSE(board().panel->activeInScene());
  }
}

TEST_F(JobBoardTest, RowsShowTheNameAndPayOfTheirJob) {
  app->prefs().setInt(keys::CurrentLevelUnlocked, 1);
  board().OpenBoard();
  EXPECT_EQ(name(0), "Log haul");
  EXPECT_EQ(pay(0), "1500$");
  EXPECT_EQ(name(1), "Mud job");
  EXPECT_EQ(pay(1), "1200$");
  // A locked row is marked in its name only; the pay stays visible.
  EXPECT_EQ(name(2), "Stone job (locked)");
  EXPECT_EQ(pay(2), "1800$");
}

TEST_F(JobBoardTest, ChoosingAnOpenJobStoresItAndStartsTheGameLikeContinue) {
  app->prefs().setInt(keys::CurrentLevelUnlocked, 1);
  app->prefs().setInt("fuelGetted", 1);
  board().OpenBoard();
  board().ChooseJob(1);
  EXPECT_EQ(app->prefs().getInt(keys::SelectedMission), 1);
  EXPECT_EQ(app->prefs().getInt(keys::SelectedLevelInt), 1);
  EXPECT_TRUE(scene().findByPath("/Canvas/FadePanel")->activeInScene());
  // The wait takes 180 frames and the scene is replaced in the one after, hence 181.
  runFrames(181);
  EXPECT_EQ(scene().buildIndex(), 1);
}

TEST_F(JobBoardTest, ALockedOrMissingJobIsNeverStored) {
  // With level 1 unlocked, job 2 exists but is locked, 3 and -1 lie just outside the list, and the
  // two extremes would expose index arithmetic that overflows.
  for (const std::int32_t job : {2, 3, -1, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(job);
    app->prefs().deleteAll();
    app->prefs().setInt(keys::CurrentLevelUnlocked, 1);
    board().ChooseJob(job);
    EXPECT_FALSE(app->prefs().has(keys::SelectedMission));
    EXPECT_FALSE(app->prefs().has(keys::SelectedLevelInt));
    EXPECT_FALSE(scene().findByPath("/Canvas/FadePanel")->activeInScene());
  }
  // Longer than the 181 frames a started game needs to load, so still being in the menu shows that
  // none of the refused choices began a load.
  runFrames(200);
  EXPECT_EQ(scene().buildIndex(), 0);
}

TEST_F(JobBoardTest, OnlyJobsEveryMissionArrayHoldsAreListed) {
  InfoTextSO shorter;
  shorter.missionPrice = {100, 200, 300};
  // One name fewer than prices and descriptions: the job count is the shortest length, here 2, and
  // the third row is hidden rather than shown as locked.
  shorter.missionName = {"First", "Second"};
  shorter.missionAciklama = {"one", "two", "three"};
  board().missions = &shorter;
  // Level 5 would open all three jobs, so job 2 is refused below because it is not listed, not
  // because it is locked.
  app->prefs().setInt(keys::CurrentLevelUnlocked, 5);
  board().OpenBoard();
  EXPECT_EQ(board().jobCount(), 2);
  EXPECT_TRUE(row(1).object().activeInScene());
  EXPECT_FALSE(row(2).object().activeInScene());
  board().ChooseJob(2);
  EXPECT_FALSE(app->prefs().has(keys::SelectedMission));
}

}  // namespace
}  // namespace game

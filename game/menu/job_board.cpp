/*
 * Fills the job board from the mission asset and the stored progress, and starts the chosen job.
 * Opening the board redraws every row, and ChooseJob applies the same isJobOpen test as the rows
 * do, so display and choice follow one rule. A choice reaches the game through the preference
 * store, not through a call argument.
 */
#include "game/menu/job_board.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/hud/info_text_so.h"
#include "game/menu/main_menu_manager.h"
#include "game/save/preference_keys.h"

namespace game {

// Rows are refreshed before the panel appears, so progress made since the last opening shows at
// once.
void JobBoard::OpenBoard() {
  showRows();
  if (panel) panel->setActive(true);
}

void JobBoard::CloseBoard() {
  if (panel) panel->setActive(false);
}

void JobBoard::ChooseJob(std::int32_t job) {
  if (!isJobOpen(job)) {
    if (auto* log = scene().context().log)
      log->warning("{}: job {} is not open (unlocked {}, {} jobs); nothing chosen", object().path(), job,
                   unlockedJob(), jobCount());
    return;
  }
  engine::PreferenceStore& prefs = app().prefs();
  // Both keys get the same number, and they are written before the menu starts loading the game.
  prefs.setInt(keys::SelectedMission, job);
  prefs.setInt(keys::SelectedLevelInt, job);
  if (menu) menu->OpenContinueGame();
}

std::int32_t JobBoard::jobCount() const {
  if (!missions) return 0;
  // The shortest array decides: with 5 prices, 5 names and 4 descriptions there are 4 jobs, so an
  // index below the count fits all three.
  const std::size_t count = std::min(
      {missions->missionPrice.size(), missions->missionName.size(), missions->missionAciklama.size()});
  return static_cast<std::int32_t>(count);
}

// The first job is always open, whatever the store holds.
bool JobBoard::isJobOpen(std::int32_t job) const {
  // With 3 jobs and 9 stored as unlocked, jobs 0 to 2 are open and 3 is refused; a stored -1 still
  // opens job 0.
  return job >= 0 && job < jobCount() && job <= std::max(unlockedJob(), 0);
}

std::int32_t JobBoard::unlockedJob() const { return app().prefs().getInt(keys::CurrentLevelUnlocked); }

void JobBoard::showRows() {
  for (std::size_t row = 0; row < jobButtons.size(); ++row) showRow(row);
}

void JobBoard::showRow(std::size_t row) {
  engine::Button* button = jobButtons[row];
  if (!button) return;
  const auto job = static_cast<std::int32_t>(row);
  const bool listed = job < jobCount();
  button->object().setActive(listed);
  // Without a mission asset the count is 0, so showJob never runs with missions null.
  if (listed) showJob(row, job);
}

// Expects a non-null button in this row and a job below jobCount(), both checked by showRow.
void JobBoard::showJob(std::size_t row, std::int32_t job) {
  const bool open = isJobOpen(job);
  const auto index = static_cast<std::size_t>(job);
  engine::Button& button = *jobButtons[row];
  button.setInteractable(open);
  if (auto* image = button.object().find<engine::Image>()) image->setColor(open ? openColor : lockedColor);
  // The name and pay lists may be shorter than the button list or hold nulls.
  if (row < jobNames.size() && jobNames[row])
    jobNames[row]->setText(open ? missions->missionName[index] : missions->missionName[index] + " (locked)");
  if (row < jobPays.size() && jobPays[row])
    jobPays[row]->setText(fmt::format("{}$", missions->missionPrice[index]));
}

}  // namespace game

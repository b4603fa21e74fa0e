/*
 * Polls the watched piles and stones every frame until the goal is met, then fires the bound
 * events. The tests run from the done flag to the selected mission and only then walk the lists.
 */
#include "game/missions/mission_goal.h"

#include <algorithm>

#include "engine/core/bound_events.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/application.h"
#include "game/missions/mud_scale_controller.h"
#include "game/missions/stone_control.h"
#include "game/save/preference_keys.h"

namespace game {

bool MissionGoal::isMet() const { return hasTargets() && pilesAreFull() && stonesAreBroken(); }

void MissionGoal::onFrame() {
  if (done_ || !isSelectedMission() || !isMet()) return;
  // Set before the events fire, so a handler that reads isDone already gets true.
  done_ = true;
  engine::fireBoundEvents(*this, "onDone", onDone);
}

bool MissionGoal::isSelectedMission() const { return app().prefs().getInt(keys::SelectedMission) == mission; }

// all_of is true for an empty list, so without this test a goal with no targets would be met at
// once.
bool MissionGoal::hasTargets() const {
  const auto present = [](const auto* target) { return target != nullptr; };
  return std::any_of(fillPiles.begin(), fillPiles.end(), present) ||
         std::any_of(stones.begin(), stones.end(), present);
}

bool MissionGoal::pilesAreFull() const {
  return std::all_of(fillPiles.begin(), fillPiles.end(), [](const MudScaleController* pile) {
    return !pile || pile->currentScale >= pile->maxScale;
  });
}

bool MissionGoal::stonesAreBroken() const {
  return std::all_of(stones.begin(), stones.end(),
                     [](const StoneControl* stone) { return !stone || stone->isBroken(); });
}

}  // namespace game

/*
 * Turns the two mission counts into a fill amount for the bar's image.
 */
#include "game/hud/mission_completed_bar.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"

namespace game {

void MissionCompletedBar::fillCompletedBar() {
  // Writes the field itself, and does so before the test for 0.
  if (missionCount <= maxMissonCount) missionCount = 1;
  if (maxMissonCount == 0) {
    if (auto* log = scene().context().log)
      log->error("{}: MissionCompletedBar has a maxMissonCount of 0; the bar is left as it is",
                 object().path());
    return;
  }
  // Integer division: 5 of 4 gives 1, while 3 of 4 has become 1 of 4 and gives 0.
  completedBar->setFillAmount(static_cast<float>(missionCount / maxMissonCount));
}

}  // namespace game

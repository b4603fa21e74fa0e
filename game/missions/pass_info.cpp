/*
 * Copies one hint from the mission asset into the info panel and opens it.
 */
#include "game/missions/pass_info.h"

#include "engine/ui/text.h"
#include "game/hud/info_text_control.h"
#include "game/missions/mission_sco.h"

namespace game {

void PassInfo::NextMission(std::int32_t index) {
  if (!missionSCO || !infoTextControl) return;
  const auto& hints = missionSCO->missionInsfoString;
  if (index < 0 || static_cast<std::size_t>(index) >= hints.size()) return;
  // A missing infoText skips only the text; the panel still opens.
  if (infoTextControl->infoText) infoTextControl->infoText->setText(hints[static_cast<std::size_t>(index)]);
  infoTextControl->OpenInfoImage();
}

}  // namespace game

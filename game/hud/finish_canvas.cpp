/*
 * Fills the finish panel in two independent steps: the time from the HUD's clock goes to the
 * texts, then the selected mission's price is looked up, shown and added to the stored balance. A
 * failed lookup ends only the second step, so the play time is still shown.
 */
#include "game/hud/finish_canvas.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "engine/ui/text.h"
#include "game/economy/balance.h"
#include "game/hud/canvas_control.h"
#include "game/hud/info_text_so.h"
#include "game/save/preference_keys.h"

namespace game {

void FınıshCanvas::fillFinishedValues() {
  showPlayTime(cvControl->startTime);
  payMission();
}

// 3725 s gives "1:" and "62:05". The hours wrap at 24, so 25 hours show as "1:", while the minutes
// keep growing.
void FınıshCanvas::showPlayTime(float seconds) {
  const double t = seconds;
  const auto hours = static_cast<std::int64_t>(t / 3600) % 24;
  const auto minutes = static_cast<std::int64_t>(std::floor(t / 60));  // total, not reduced to the hour
  const auto rest = static_cast<std::int64_t>(std::floor(std::fmod(t, 60.0)));
  if (hours >= 1) hourTimeText->setText(fmt::format("{}:", hours));
  secondTimeText->setText(fmt::format("{:02}:{:02}", minutes, rest));
}

void FınıshCanvas::payMission() {
  engine::PreferenceStore& prefs = app().prefs();
  const std::int32_t mission = prefs.getInt(keys::SelectedMission);
  const std::int32_t* price = info_sc_object->priceOf(mission);
  // A null pointer means no entry; a mission priced at 0 passes and shows 0.
  if (!price) {
    if (auto* log = scene().context().log)
      log->error("{}: SelectedMission {} is not a mission of InfoTextSO ({} prices); nothing paid",
                 object().path(), mission, info_sc_object->missionPrice.size());
    return;
  }
  moneyText->setText(fmt::format("{}", *price));
  prefs.setInt(keys::GameScore, balanceAfter(prefs.getInt(keys::GameScore), *price));
}

}  // namespace game

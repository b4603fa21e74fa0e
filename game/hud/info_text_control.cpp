/*
 * Loads the description picked by the stored level index into the panel's text once, on the first
 * frame. Opening the panel later only switches objects on and off, so it shows whatever text is
 * there by then.
 */
#include "game/hud/info_text_control.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "engine/ui/text.h"
#include "game/hud/info_text_so.h"
#include "game/save/preference_keys.h"

namespace game {

void InfoTextControl::onFirstFrame() {
  // Kept even when the lookup fails, so shownDescription() can return an index with no
  // description.
  infoNum = app().prefs().getInt(keys::SelectedLevelInt);
  const std::string* description = info_sc_object->descriptionOf(infoNum);
  if (!description) {
    if (auto* log = scene().context().log)
      log->error(
          "{}: SelectedLevelInt {} is not a description of InfoTextSO ({} descriptions); nothing shown",
          object().path(), infoNum, info_sc_object->missionAciklama.size());
    return;
  }
  infoText->setText(*description);
}

void InfoTextControl::OpenInfoImage() {
  infoTextImage->setActive(true);
  closeButton->setActive(true);
  openButton->setActive(false);
}

}  // namespace game

/*
 * Polls the P key each frame and captures a screenshot numbered from the preference store.
 */
#include "game/effects/scren_shot_capture.h"

#include <fmt/format.h>

#include "engine/runtime/application.h"
#include "game/save/preference_keys.h"

namespace game {

void ScrenShotCapture::onFrame() {
  if (app().keyboard().wentDown("P")) takeShot();
}

void ScrenShotCapture::takeShot() {
  engine::PreferenceStore& prefs = app().prefs();
  const std::int32_t n = prefs.getInt(keys::ShotIndex);
  app().screenshots().capture(fmt::format("ScrenShot{}.png", n), superSize);
  // What is stored is the next number to use: capturing number 4 stores 5.
  _shotIndex = n + 1;
  prefs.setInt(keys::ShotIndex, _shotIndex);
}

}  // namespace game

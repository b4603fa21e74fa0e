/*
 * Enables the animator before setting its trigger; without an animator it does nothing.
 */
#include "game/effects/trigger_animation.h"

namespace game {

void TriggerAnimation::SetTrigger() {
  if (!animator) return;
  animator->setEnabled(true);
  animator->setTrigger(triggerName);
}

}  // namespace game

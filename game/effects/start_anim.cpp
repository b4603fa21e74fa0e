/*
 * Flips its assigned object between shown and hidden; an empty reference does nothing.
 */
#include "game/effects/start_anim.h"

#include "game/effects/toggle_active.h"

namespace game {

void StartAnim::Atesle() { toggleActive(anim); }

}  // namespace game

/*
 * Deactivates the button once, on the first frame; the pointer must be set.
 */
#include "game/economy/open_free_fuel_panel.h"

#include "engine/core/object.h"

namespace game {

void OpenFreeFuelPanel::onFirstFrame() { freeFuelButton->setActive(false); }

}  // namespace game

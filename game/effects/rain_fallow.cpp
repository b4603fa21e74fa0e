/*
 * Attaches the effect to a tagged vehicle through two chained timers that name their methods as
 * strings; a vehicle already being destroyed is skipped.
 */
#include "game/effects/rain_fallow.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace game {

void RainFallow::onFirstFrame() { scheduleOnce("bul", 1.5f); }

void RainFallow::bul() {
  truck = scene().findByTag("Vehicle");
  scheduleOnce("Rain", 0.5f);
}

void RainFallow::Rain() {
  if (truck && Effect && !truck->destroyPending()) Effect->setParent(truck, /*keepWorldPose=*/true);
}

}  // namespace game

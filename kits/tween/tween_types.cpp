/*
 * Puts PopIn into the registry under its name; popping is worked out by a call at each read, not
 * stored.
 */
#include "kits/tween/tween_types.h"

#include "engine/core/reflection.h"
#include "kits/tween/pop_in.h"

namespace kits {

void registerTweenTypes(engine::Registry& registry) {
  registry.add<PopIn>("PopIn")
      .field("duration", &PopIn::duration)
      .field("delay", &PopIn::delay)
      .field("unscaled", &PopIn::unscaled)
      .readOnly("popping", [](const PopIn& pop) { return pop.popping(); });
}

}  // namespace kits

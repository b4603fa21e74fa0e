#include "game/ads/show_when_rewarded_ready.h"

#include "engine/core/object.h"
#include "game/ads/odullu_reklam.h"

namespace game {

// Late, so it has the last word over a panel's own first-frame hiding.
void ShowWhenRewardedReady::onLateFrame() {
  const bool ready = rewarded->ready();
  if (shown->activeSelf() != ready) shown->setActive(ready);
}

}  // namespace game

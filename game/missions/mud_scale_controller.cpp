/*
 * Lowers or raises a mud pile by one step per call, with the visiting bucket's empty flag deciding
 * which of the two may act.
 */
#include "game/missions/mud_scale_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/missions/bucket_control.h"

namespace game {

void MudScaleController::onFirstFrame() {
  if (mudGmj) currentScale = mudGmj->localScale().y;
}

// The height test comes first: a spent pile disappears at the next visit,
// whatever the bucket holds.
void MudScaleController::ReduceScale() {
  if (currentScale <= 0) {
    object().setActive(false);
    return;
  }
  if (!bucketControl || !bucketIsEmpty()) return;
  writeHeightAndStep(-reduceScaleRate);
}

void MudScaleController::IncreaseScale() {
  if (currentScale >= maxScale || !bucketControl || bucketIsEmpty()) return;
  writeHeightAndStep(reduceScaleRate);
}

// Dereferences bucketControl, so callers test it for null first.
bool MudScaleController::bucketIsEmpty() const { return bucketControl->isEmtyValue; }

// With a height of 1 and a rate of 0.25, the first dig writes 1 and leaves currentScale at 0.75;
// the second writes 0.75.
void MudScaleController::writeHeightAndStep(float step) {
  if (mudGmj) {
    const engine::Vec3 scale = mudGmj->localScale();
    mudGmj->setLocalScale(engine::Vec3(scale.x, currentScale, scale.z));
  }
  currentScale += step;
  if (audioSource) audioSource->play();
}

}  // namespace game

/*
 * Turns the slider's two ends into gear 0 or 1.
 */
#include "game/machinery/gear_controller.h"

#include "engine/ui/slider.h"
#include "game/machinery/dump_truck_controller.h"

namespace game {

void GearController::onFirstFrame() {
  // ManualGear compares with exactly 0 and 1, so the range must end there.
  if (kovaSlider) kovaSlider->setRange(0, 1);
  currentGear = 0;
}

void GearController::ManualGear() {
  if (!kovaSlider) return;
  const float value = kovaSlider->value();
  if (value == 1)
    currentGear = 1;
  else if (value == 0)
    currentGear = 0;
  // Sent on every call, even when the gear did not change.
  if (dumpControler) dumpControler->MoveLoaderFrame(currentGear);
}

void GearController::ResetSliders() {
  if (kovaSlider) kovaSlider->setValue(static_cast<float>(currentGear));
}

}  // namespace game

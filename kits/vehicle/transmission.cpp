#include "kits/vehicle/transmission.h"

#include <algorithm>

#include "engine/core/time.h"

namespace kits {

namespace {

// Fixed steps do not sum exactly to a shift time; a shift ending within this
// much of a step lands on that step.
constexpr float landingSlack = 1e-4f;

}  // namespace

void Transmission::shiftInto(std::int32_t target) {
  if (!valid(target)) return;
  if (shifting() ? target == pending_ : target == gear) return;
  pending_ = target;
  gear = 0;
  // Neutral needs no engagement; a damaged box takes up to twice as long.
  shiftLeft_ = target == 0 ? 0 : shiftTime * (1 + std::clamp(damage, 0.0f, 1.0f));
  if (shiftLeft_ <= 0) gear = target;
}

void Transmission::shiftIntoInstantly(std::int32_t target) {
  if (!valid(target)) return;
  pending_ = target;
  gear = target;
  shiftLeft_ = 0;
}

float Transmission::ratio() const {
  if (shifting()) return 0;
  if (gear == -1) return -reverseRatio * finalDrive;
  if (gear >= 1 && gear <= gearCount()) return forwardRatios[static_cast<std::size_t>(gear - 1)] * finalDrive;
  return 0;
}

void Transmission::onFixedStep() {
  if (!shifting()) return;
  shiftLeft_ -= time().frameTime;
  if (shiftLeft_ > landingSlack) return;
  shiftLeft_ = 0;
  gear = pending_;
}

}  // namespace kits

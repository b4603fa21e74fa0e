/*
 * Limits the fill amount to 0..1 on both write and read.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// std::clamp would let NaN through, so it becomes 0 first.
float unitInterval(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float Image::fillAmount() const { return unitInterval(fillAmount_); }

void Image::setFillAmount(float amount) { fillAmount_ = unitInterval(amount); }

}  // namespace engine

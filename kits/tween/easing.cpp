#include "kits/tween/easing.h"

namespace kits {

float easedProgress(Easing easing, float t) {
  // The ends are exact whatever rounding the curves below would give.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (easing) {
    case Easing::Linear:
      return t;
    case Easing::QuadInOut:
      if (t < 0.5f) return 2 * t * t;
      return 1 - 2 * (1 - t) * (1 - t);
    case Easing::CubicInOut:
      if (t < 0.5f) return 4 * t * t * t;
      return 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Easing::BackOut: {
      // A cubic through (0, 0) and (1, 1) with zero slope at the end and a
      // peak of about 1.1: 1 + (k + 1) u^3 + k u^2 with u = t - 1.
      constexpr float k = 1.70158f;
      const float u = t - 1;
      return 1 + (k + 1) * u * u * u + k * u * u;
    }
  }
  return t;
}

}  // namespace kits

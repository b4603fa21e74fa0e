#pragma once

namespace kits {

// How a tween's progress (0 at its start, 1 at its end) maps to the share of
// the way from its start value to its end value.
enum class Easing {
  Linear,      // even speed
  QuadInOut,   // speeds up, then slows down (t squared at each end)
  CubicInOut,  // the same, sharper (t cubed at each end)
  BackOut,     // runs past the end by about 10% and settles back: pop-ins
};

// The eased share for progress `t`, clamped to [0, 1] first. Every easing
// gives exactly 0 at t = 0 and exactly 1 at t = 1; BackOut goes above 1 in
// between.
float easedProgress(Easing easing, float t);

}  // namespace kits

/*
 * Pixels and canvas units differ by one scale and a vertical flip, and both conversions use the
 * same scale, so they undo each other.
 */
#include "engine/ui/canvas_space.h"

namespace engine {

bool Rect::contains(Vec2 point) const {
  // Written as negated comparisons so that a NaN extent is rejected too.
  if (!(size.x > 0) || !(size.y > 0)) return false;
  const Vec2 far = max();
  return point.x >= min.x && point.y >= min.y && point.x <= far.x && point.y <= far.y;
}

float CanvasSpace::scale() const {
  if (screenSize_.y <= 0 || referenceResolution_.y <= 0) return 1;
  const float byHeight = screenSize_.y / referenceResolution_.y;
  if (scaling_ != CanvasScaling::fitReference || screenSize_.x <= 0 || referenceResolution_.x <= 0)
    return byHeight;
  const float byWidth = screenSize_.x / referenceResolution_.x;
  // The smaller scale wins: 1024x768 against 1920x1080 gives 0.711 by height and 0.533 by width,
  // so the canvas is 1920x1440 units.
  return byWidth < byHeight ? byWidth : byHeight;
}

Vec2 CanvasSpace::toCanvas(Vec2 screenPoint) const {
  const float s = scale();
  return {screenPoint.x / s, (screenSize_.y - screenPoint.y) / s};
}

Vec2 CanvasSpace::toScreen(Vec2 canvasPoint) const {
  const float s = scale();
  return {canvasPoint.x * s, screenSize_.y - canvasPoint.y * s};
}

}  // namespace engine

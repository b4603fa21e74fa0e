/*
 * Works out in pixels where a guidance marker stands and which way it points, keeping no state
 * between calls. The box from markerBounds is what placeMarker clamps into, so half the drawn size
 * has already been taken off each side by then.
 */
#include "game/missions/marker_placement.h"

#include <cmath>

namespace game {

namespace {

float clampLowFirst(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// Degrees clockwise from up; a way too short to have a direction points to
// the side given.
float headingOf(engine::Vec2 way, float sideHeading) {
  // Written as a negated test so that a NaN length also takes the side heading.
  if (!(glm::length(way) > 1e-3f)) return sideHeading;
  return glm::degrees(std::atan2(way.x, way.y));
}

}  // namespace

MarkerBounds markerBounds(engine::Vec2 bandMin, engine::Vec2 bandMax, engine::Vec2 drawnSize) {
  const engine::Vec2 half = drawnSize * 0.5f;
  return {bandMin + half, bandMax - half};
}

MarkerPlacement placeMarker(const MarkerView& view, const MarkerBounds& bounds) {
  const engine::Vec2 seen = view.mirrored ? view.screen - view.projected : view.projected;
  float x = seen.x;
  const float y = seen.y;
  if (view.behind) {
    // Integer division: a 1281-pixel screen halves to 640, so a projection at 640 goes to the left
    // edge.
    const int halfWidth = static_cast<int>(view.screen.x) / 2;
    x = view.projected.x < static_cast<float>(halfWidth) ? bounds.max.x : bounds.min.x;
  }
  MarkerPlacement placed;
  placed.centre = {clampLowFirst(x, bounds.min.x, bounds.max.x),
                   clampLowFirst(y, bounds.min.y, bounds.max.y)};
  const float sideHeading = placed.centre.x >= (bounds.min.x + bounds.max.x) * 0.5f ? 90.0f : -90.0f;
  if (view.behind) {
    placed.atEdge = true;
    placed.heading = headingOf(placed.centre - (bounds.min + bounds.max) * 0.5f, sideHeading);
  } else {
    placed.atEdge = placed.centre != seen;
    if (placed.atEdge) placed.heading = headingOf(seen - placed.centre, sideHeading);
  }
  return placed;
}

}  // namespace game

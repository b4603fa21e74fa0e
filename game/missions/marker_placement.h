#pragma once

#include "engine/core/math.h"

namespace game {

// Where a guidance marker goes on screen, in pixels from the bottom left
// (y up), and whether it stands at the edge of its band for a target it
// cannot sit over; then `heading` says which way the target lies, in
// degrees clockwise from up the screen (90: right).
struct MarkerPlacement {
  engine::Vec2 centre{0};
  bool atEdge = false;
  float heading = 0;
};

// The box the marker's centre may take: the band the marker must stay
// inside (the screen, or a safe area away from the edges and the controls),
// shrunk by half the marker's drawn size on each side.
struct MarkerBounds {
  engine::Vec2 min{0};
  engine::Vec2 max{0};
};

MarkerBounds markerBounds(engine::Vec2 bandMin, engine::Vec2 bandMax, engine::Vec2 drawnSize);

// What the camera shows of the target: its projection in pixels (y up) on
// a screen of `screen` pixels; whether it is `behind` the object the marker
// measures from (along that object's forward); and whether it is behind the
// camera itself, where the projection passes through the screen's centre
// and comes out point-mirrored.
struct MarkerView {
  engine::Vec2 projected{0};
  bool behind = false;
  bool mirrored = false;
  engine::Vec2 screen{0};
};

// Places a marker over the target, kept inside `bounds`.
//
// A mirrored projection is first turned back through the screen's centre,
// so nothing behind the camera shows as if it were in front. A target in
// front then sits where it projects, clamped into the bounds (the lower
// bound tested first); clamped, it is at the edge, pointing from the marker
// towards the projection. A target behind goes to the side edge opposite to
// where its (mirrored) projection lands: the right edge when that is left
// of the screen's integer half width, else the left; it is at the edge and
// points away from the bounds' middle, the way to turn.
MarkerPlacement placeMarker(const MarkerView& view, const MarkerBounds& bounds);

}  // namespace game

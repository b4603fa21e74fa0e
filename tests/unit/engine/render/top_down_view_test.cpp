/*
 * Checks when a top-down view needs its picture drawn again. One picture is described from a view
 * at the origin, then fresh views differing in centre, time, scale or resolution are compared with
 * it, as plain values with no renderer.
 */
#include "engine/render/top_down_view.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A view of 100 m across, its last picture drawn at t = 10 s around the
// origin: 125 m wide, a 12.5 m margin on each side.
TEST(TopDownView, WhatARedrawNeeds) {
  struct Case {
    const char* what;
    Vec3 centre;
    double now;
    float interval;
    float metresAcross;
    int pixels;
    bool drawn;
    Redraw need;
  };
  const Case cases[] = {
      {"never drawn", {0, 0, 0}, 10, 0.5f, 100, 192, false, Redraw::now},
      {"just drawn", {0, 0, 0}, 10, 0.5f, 100, 192, true, Redraw::none},
      {"within the interval", {0, 0, 0}, 10.4, 0.5f, 100, 192, true, Redraw::none},
      {"the interval has passed", {0, 0, 0}, 10.5, 0.5f, 100, 192, true, Redraw::soon},
      {"every frame", {0, 0, 0}, 10, 0, 100, 192, true, Redraw::soon},
      {"5 m east: under half the margin", {5, 0, 0}, 10, 0.5f, 100, 192, true, Redraw::none},
      {"7 m west: over half of it", {-7, 0, 0}, 10, 0.5f, 100, 192, true, Redraw::soon},
      {"7 m north", {0, 0, 7}, 10, 0.5f, 100, 192, true, Redraw::soon},
      {"5 m south", {0, 0, -5}, 10, 0.5f, 100, 192, true, Redraw::none},
      {"13 m south: past the edge", {0, 0, -13}, 10, 0.5f, 100, 192, true, Redraw::now},
      {"13 m east", {13, 0, 0}, 10, 0.5f, 100, 192, true, Redraw::now},
      {"height does not count", {0, 50, 0}, 10, 0.5f, 100, 192, true, Redraw::none},
      {"another scale", {0, 0, 0}, 10, 0.5f, 80, 192, true, Redraw::now},
      {"another resolution", {0, 0, 0}, 10, 0.5f, 100, 128, true, Redraw::now},
  };
  TopDownView drawnView;
  drawnView.metresAcross = 100;
  drawnView.pixels = 192;
  // The picture comes out 1.25 times as wide as the view, so the margin is (125 - 100) / 2 = 12.5
  // m and half of it 6.25 m. That puts 5 m off the centre at none, 7 m at soon and 13 m at now.
  const DrawnPicture drawn = pictureToDraw(drawnView, 10);
  ASSERT_FLOAT_EQ(drawn.metresAcross, 125);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TopDownView view;
    view.centre = c.centre;
    view.redrawInterval = c.interval;
    view.metresAcross = c.metresAcross;
    view.pixels = c.pixels;
    // A null picture means that none was drawn yet, which outranks the interval and the margin.
    EXPECT_EQ(redrawNeeded(view, c.drawn ? &drawn : nullptr, c.now), c.need);
  }
}

}  // namespace
}  // namespace engine

// Where a guidance marker stands for a target in front, off screen, behind
// the viewer and behind the camera, and which way its edge arrow points.

#include "game/missions/marker_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace game {
namespace {

using engine::Vec2;

// A 1000 x 600 screen whose band keeps the marker's centre within
// x 100..700 and y 150..450 (the band's right part is left to the controls).
constexpr Vec2 kScreen{1000, 600};
const MarkerBounds kBounds = markerBounds({60, 110}, {740, 490}, {80, 80});

TEST(MarkerPlacement, TheBoundsAreTheBandLessHalfTheMarker) {
  EXPECT_EQ(kBounds.min, Vec2(100, 150));
  EXPECT_EQ(kBounds.max, Vec2(700, 450));
}

TEST(MarkerPlacement, EachTargetSitsOverItsProjectionOrAtTheEdgePointingTheWay) {
  constexpr float none = NAN;  // no arrow
  struct Case {
    const char* what;
    Vec2 projected;
    bool behind, mirrored;
    Vec2 centre;
    float heading;
  };
  const std::vector<Case> cases = {
      {"in front, inside the band", {400, 300}, false, false, {400, 300}, none},
      {"on the band's lower bound exactly", {100, 150}, false, false, {100, 150}, none},
      {"on screen but under the controls at the right", {850, 300}, false, false, {700, 300}, 90},
      {"off the right of the screen", {1600, 300}, false, false, {700, 300}, 90},
      {"off the left", {-500, 300}, false, false, {100, 300}, -90},
      {"above the screen", {400, 2000}, false, false, {400, 450}, 0},
      {"below the screen", {400, -900}, false, false, {400, 150}, 180},
      {"off the top right corner", {1700, 1600}, false, false, {700, 450}, 41.009f},
      // Behind: the mirrored projection lands on the other side.
      {"behind, right of the viewer (lands left)", {300, 300}, true, true, {700, 300}, 90},
      {"behind, left of the viewer (lands right)", {700, 300}, true, true, {100, 300}, -90},
      {"behind, dead astern (at the half width)", {500, 300}, true, true, {100, 300}, -90},
      // Behind and below the camera lands high when mirrored: shown low.
      {"behind and below, to the right", {200, 420}, true, true, {700, 180}, 111.801f},
      {"behind and far below", {300, 5000}, true, true, {700, 150}, 116.565f},
      // Behind the object the marker measures from, in front of the camera:
      // the height is as projected.
      {"behind the carrier only", {300, 420}, true, false, {700, 420}, 68.199f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MarkerPlacement placed = placeMarker({c.projected, c.behind, c.mirrored, kScreen}, kBounds);
    EXPECT_NEAR(placed.centre.x, c.centre.x, 1e-3f);
    EXPECT_NEAR(placed.centre.y, c.centre.y, 1e-3f);
    EXPECT_EQ(placed.atEdge, !std::isnan(c.heading));
    if (placed.atEdge) {
      EXPECT_NEAR(placed.heading, c.heading, 0.01f);
    }
  }
}

// Nothing behind the camera is drawn where something in front would be: the
// same projection in front and mirrored gives places on opposite sides.
TEST(MarkerPlacement, ABehindTargetNeverTakesTheSideItsMirrorImageLandsOn) {
  for (float x = -2000; x <= 3000; x += 250) {
    SCOPED_TRACE(x);
    const MarkerPlacement placed = placeMarker({{x, 300}, true, true, kScreen}, kBounds);
    ASSERT_TRUE(placed.atEdge);
    const bool landsLeft = x < 500;
    EXPECT_EQ(placed.centre.x, landsLeft ? kBounds.max.x : kBounds.min.x);
    EXPECT_EQ(placed.heading > 0, landsLeft) << "points towards the side it is shown on";
  }
}

}  // namespace
}  // namespace game

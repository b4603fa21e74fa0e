// The guidance marker: pinned inside the screen by its drawn size, sent to a
// side edge for a target behind, and the whole metres to the target.

#include "game/missions/mission_waypoint.h"

#include <cmath>
#include <string>
#include <vector>

#include "../machinery/machinery_scene.h"
#include "engine/render/render_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/text.h"
#include "kits/chasecam/chase_camera.h"

namespace game::scenetest {
namespace {

using engine::Vec2;
using engine::Vec3;

// 1280 x 720 pixels on a 1920 x 1080 canvas: 2/3 of a pixel a canvas unit.
// The 100 x 50 marker is drawn 67 x 33 pixels, so its centre stays within
// x 33.5..1246.5 and y 16.5..703.5 (pixels from the bottom left).
constexpr Vec2 kScreen{1280, 720};
constexpr float kScale = 720.0f / 1080.0f;
constexpr float kMinX = 33.5f, kMaxX = 1246.5f, kMinY = 16.5f, kMaxY = 703.5f;

class MissionWaypointTest : public YardTest {
 protected:
  MissionWaypointTest() {
    app->setScreenSize(kScreen);
    engine::Object& canvas = scene->createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::Object& marker = scene->createObject("Marker", &canvas);
    rect = &marker.addComponent<engine::RectElement>();
    rect->setAnchors(Vec2(0), Vec2(0));
    rect->setPivot(Vec2(0.5f));
    rect->setSize(Vec2(100, 50));
    image = &marker.addComponent<engine::Image>();
    meter = &scene->createObject("Meter", &canvas).addComponent<engine::Text>();
    cameraObject = &scene->createObject("MainCamera");
    camera = &cameraObject->addComponent<engine::Camera>();
    target = &scene->createObject("Target");
  }

  // The object the distance is measured from, at the origin facing +z.
  MissionWaypoint& addWaypoint() {
    carrier = &scene->createObject("LogTruck");
    waypoint = &carrier->addComponent<MissionWaypoint>();
    waypoint->img = image;
    waypoint->target = target;
    waypoint->meter = meter;
    if (!scene->live()) scene->start();
    return *waypoint;
  }
  // The marker's centre in pixels from the bottom left, as the canvas lays it out.
  Vec2 markerPixel() const { return rect->rect(kScreen).centre() * kScale; }
  // Where the camera shows the target, in pixels from the bottom left.
  Vec2 projected() const {
    Vec2 pixel{0};
    EXPECT_TRUE(camera->worldToScreen(target->position(), kScreen, pixel)) << "the target is in front";
    return {pixel.x, kScreen.y - pixel.y};
  }

  engine::RectElement* rect = nullptr;
  engine::Image* image = nullptr;
  engine::Text* meter = nullptr;
  engine::Object* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  engine::Object* target = nullptr;
  engine::Object* carrier = nullptr;
  MissionWaypoint* waypoint = nullptr;
};

TEST_F(MissionWaypointTest, TheMarkerFollowsTheProjectionInsideTheEdgesAndASideEdgeForATargetBehind) {
  const float asProjected = NAN;
  struct Case {
    const char* what;
    Vec3 cameraAt;
    Vec3 targetAt;
    float x, y;  // NAN: where the camera shows the target
  };
  const std::vector<Case> cases = {
      {"ahead, on the screen", {0, 2, -10}, {3, 1, 20}, asProjected, asProjected},
      {"behind, shown in the left half", {5, 2, -20}, {0, 1, -10}, kMaxX, asProjected},
      {"behind, shown in the right half", {-5, 2, -20}, {0, 1, -10}, kMinX, asProjected},
      // Behind the camera too: its mirrored projection lies left of the centre.
      {"behind the camera, to its right", {0, 2, 0}, {4, 2, -10}, kMaxX, 360},
      {"far above the screen", {0, 2, -10}, {0, 1000, 20}, 640, kMaxY},
      {"far below the screen", {0, 2, -10}, {0, -1000, 20}, 640, kMinY},
      {"far right of the screen", {0, 2, -10}, {1000, 2, 20}, kMaxX, 360},
      {"far left of the screen", {0, 2, -10}, {-1000, 2, 20}, kMinX, 360},
  };
  addWaypoint();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cameraObject->setPosition(c.cameraAt);
    target->setPosition(c.targetAt);
    frames(1);
    const Vec2 at = markerPixel();
    EXPECT_NEAR(at.x, std::isnan(c.x) ? projected().x : c.x, 0.01f);
    EXPECT_NEAR(at.y, std::isnan(c.y) ? projected().y : c.y, 0.01f);
  }
}

// Inside a group at half scale about the screen's centre, the marker is
// drawn 33 x 17 pixels: it is pinned by that size and its drawn centre still
// sits on the projection.
TEST_F(MissionWaypointTest, InAHalfScaleGroupTheMarkerIsPinnedByTheSizeItIsDrawn) {
  engine::Object& group = scene->createObject("Group", rect->object().parent());
  auto& stretched = group.addComponent<engine::RectElement>();
  stretched.setAnchors(Vec2(0), Vec2(1));
  stretched.setSize(Vec2(0));
  group.setLocalScale({.5f, .5f, 1});
  rect->object().setParent(&group, false);
  addWaypoint();
  struct Case {
    const char* what;
    Vec3 targetAt;
    float x, y;  // NAN: where the camera shows the target
  };
  const Case cases[] = {
      {"ahead, on the screen", {3, 1, 20}, NAN, NAN},
      {"far right of the screen", {1000, 2, 20}, 1280 - 16.5f, 360},
      {"far above the screen", {0, 1000, 20}, 640, 720 - 8.5f},
  };
  cameraObject->setPosition({0, 2, -10});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target->setPosition(c.targetAt);
    frames(1);
    const Vec2 at = markerPixel();
    EXPECT_NEAR(at.x, std::isnan(c.x) ? projected().x : c.x, 0.01f);
    EXPECT_NEAR(at.y, std::isnan(c.y) ? projected().y : c.y, 0.01f);
  }
}

// The side edge is chosen by the carrying object's forward direction, not
// the camera's: the same view shows the target normally once it turns.
TEST_F(MissionWaypointTest, BehindIsJudgedFromTheCarryingObjectsHeading) {
  addWaypoint();
  cameraObject->setPosition(Vec3(5, 2, -20));
  target->setPosition(Vec3(0, 1, -10));
  frames(1);
  ASSERT_NEAR(markerPixel().x, kMaxX, 0.01f);
  carrier->setEuler(Vec3(0, 180, 0));
  frames(1);
  EXPECT_NEAR(markerPixel().x, projected().x, 0.01f);
  EXPECT_LT(markerPixel().x, 640);
}

TEST_F(MissionWaypointTest, TheMeterShowsTruncatedWholeMetres) {
  struct Case {
    Vec3 targetAt;
    const char* shown;
  };
  addWaypoint();
  for (const Case& c : {Case{{0, 0, 12.9f}, "12"}, Case{{0, 0.4f, 0}, "0"}, Case{{0, 0, -125.7f}, "125"},
                        Case{{0, 0, 0}, "0"}, Case{{0, 3000, 0}, "3000"}}) {
    SCOPED_TRACE(c.shown);
    target->setPosition(c.targetAt);
    frames(1);
    EXPECT_EQ(meter->text(), c.shown);
  }
}

// The chase camera places itself in its late step; listed before the
// carrying object, it has moved by the time the marker is placed.
TEST_F(MissionWaypointTest, TheMarkerUsesTheCameraPoseOfTheSameFrame) {
  auto& chase = cameraObject->addComponent<kits::ChaseCamera>();
  addWaypoint();
  chase.target = carrier;
  target->setPosition(Vec3(0, 1, 40));
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    carrier->setPosition(Vec3(3.0f * static_cast<float>(i), 0, 0));
    frames(1);
    EXPECT_NEAR(markerPixel().x, projected().x, 0.01f);
    EXPECT_NEAR(markerPixel().y, projected().y, 0.01f);
  }
}

// With a safe area shown the band replaces the screen: 300 canvas units in from
// the sides and 200 from the top and bottom, x 200..1080 and y 133.3..586.7
// pixels, so the marker's centre keeps within x 233.5..1046.5 and
// y 149.8..570.2. Its arrow shows only at the band's edge, turned and set
// out towards the target; the meter carries the unit.
TEST_F(MissionWaypointTest, WithASafeAreaTheMarkerKeepsToTheBandAndItsArrowPointsTheWay) {
  engine::Object& bandObject = scene->createObject("Band", rect->object().parent());
  auto& band = bandObject.addComponent<engine::RectElement>();
  band.setAnchors(Vec2(0), Vec2(1));
  band.setSize(Vec2(-600, -400));
  engine::Object& arrowObject = scene->createObject("Arrow", &rect->object());
  auto& arrowRect = arrowObject.addComponent<engine::RectElement>();
  arrowRect.setSize(Vec2(30));
  auto& arrow = arrowObject.addComponent<engine::Image>();
  arrow.setShape(engine::Image::arrow);
  addWaypoint();
  // The first band shown counts: a hidden one before it is passed over.
  engine::Object& hiddenBand = scene->createObject("HiddenBand", rect->object().parent());
  auto& hidden = hiddenBand.addComponent<engine::RectElement>();
  hidden.setAnchors(Vec2(0), Vec2(0));
  hidden.setSize(Vec2(10));
  hiddenBand.setActive(false);
  waypoint->safeAreas = {nullptr, &hidden, &band};
  waypoint->arrow = &arrow;
  waypoint->arrowOffset = 50;
  waypoint->unit = " m";
  constexpr float minX = 233.5f, maxX = 1046.5f, minY = 400.0f / 3 + 16.5f, maxY = 1760.0f / 3 - 16.5f;
  constexpr float none = NAN;
  struct Case {
    const char* what;
    Vec3 cameraAt, targetAt;
    float x, y;     // NAN: where the camera shows the target
    float heading;  // NAN: no arrow
  };
  const Case cases[] = {
      {"ahead, inside the band", {0, 2, -10}, {3, 1, 20}, none, none, none},
      {"ahead, on screen but left of the band", {0, 2, -10}, {-22, 2, 20}, minX, 360, -90},
      {"far right of the screen", {0, 2, -10}, {1000, 2, 20}, maxX, 360, 90},
      {"far above the screen", {0, 2, -10}, {0, 1000, 20}, 640, maxY, 0},
      {"behind the camera, to its right", {0, 2, 0}, {4, 2, -10}, maxX, 360, 90},
      {"behind the camera, to its left", {0, 2, 0}, {-4, 2, -10}, minX, 360, -90},
      // Below the camera and behind it: shown low, not mirrored up.
      {"behind the camera and below it", {0, 2, 0}, {4, -30, -10}, maxX, minY, 117.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cameraObject->setPosition(c.cameraAt);
    target->setPosition(c.targetAt);
    frames(1);
    const Vec2 at = markerPixel();
    const bool inFront = std::isnan(c.x);
    EXPECT_NEAR(at.x, inFront ? projected().x : c.x, 0.01f);
    EXPECT_NEAR(at.y, inFront ? projected().y : c.y, 0.01f);
    EXPECT_EQ(arrowObject.activeInScene(), !std::isnan(c.heading));
    if (std::isnan(c.heading)) continue;
    EXPECT_NEAR(arrow.heading(), c.heading, 1.0f);
    const float turn = glm::radians(arrow.heading());
    EXPECT_NEAR(arrowRect.position().x, 50 * std::sin(turn), 1e-3f);
    EXPECT_NEAR(arrowRect.position().y, 50 * std::cos(turn), 1e-3f);
  }
  target->setPosition(Vec3(0, 0, 125.7f));
  frames(1);
  EXPECT_EQ(meter->text(), "125 m");
}

TEST_F(MissionWaypointTest, AMissingMeterIsReportedOnceAndTheMarkerLeftAlone) {
  addWaypoint().meter = nullptr;
  rect->setPosition(Vec2(7, 9));
  target->setPosition(Vec3(0, 0, 30));
  frames(3);
  EXPECT_EQ(logged("MissionWaypoint needs img"), 1u);
  EXPECT_EQ(rect->position(), Vec2(7, 9));
}

}  // namespace
}  // namespace game::scenetest

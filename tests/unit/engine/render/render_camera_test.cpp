#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/render_types.h"

namespace engine {
namespace {

constexpr Vec2 kScreen{1280, 720};

struct CameraRig {
  CameraRig(Vec3 position, Vec3 euler) {
    object.setPosition(position);
    object.setEuler(euler);
  }
  Registry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
  Object& object = scene.createObject("Camera");
  Camera& camera = object.addComponent<Camera>();
};

float tanHalfFov(float degrees) { return std::tan(degrees * 0.5f * 3.14159265f / 180.0f); }

TEST(CameraWorldToScreen, APointStraightAheadIsTheCentreWhereverTheCameraLooks) {
  struct Case {
    Vec3 position;
    Vec3 euler;
    Vec3 ahead;  // a point 10 m along the camera's view
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}},
      {{5, 2, -3}, {0, 90, 0}, {15, 2, -3}},  // turned right: looks along +X
      {{0, 10, 0}, {90, 0, 0}, {0, 0, 0}},    // pitched down: looks along -Y
      {{1, 1, 1}, {0, 180, 30}, {1, 1, -9}},  // rolled while looking back
  };
  for (const auto& c : cases) {
    CameraRig rig(c.position, c.euler);
    Vec2 pixel{-1};
    ASSERT_TRUE(rig.camera.worldToScreen(c.ahead, kScreen, pixel)) << "camera at euler " << c.euler.y;
    EXPECT_NEAR(pixel.x, 640, 0.01f);
    EXPECT_NEAR(pixel.y, 360, 0.01f);
  }
}

TEST(CameraWorldToScreen, PointsBehindOrBesideTheCameraAreNotOnTheScreen) {
  CameraRig rig({0, 0, 0}, {0, 0, 0});
  Vec2 pixel{123, 456};
  EXPECT_FALSE(rig.camera.worldToScreen({0, 0, -5}, kScreen, pixel));
  EXPECT_FALSE(rig.camera.worldToScreen({3, 1, 0}, kScreen, pixel)) << "level with the camera: not in front";
  EXPECT_EQ(pixel, Vec2(123, 456)) << "a point not shown leaves the pixel alone";
}

// The view spans fieldOfView vertically and as much more across as the
// screen is wider; screen y grows downwards.
TEST(CameraWorldToScreen, TheEdgesOfTheViewAreTheEdgesOfTheScreen) {
  CameraRig rig({0, 0, 0}, {0, 0, 0});
  rig.camera.fieldOfView = 50;
  const float d = 20;
  const float up = d * tanHalfFov(50);
  const float across = up * kScreen.x / kScreen.y;
  struct Case {
    Vec3 world;
    Vec2 expected;
  };
  const Case cases[] = {
      {{0, up, d}, {640, 0}},     {{0, -up, d}, {640, 720}},         {{across, 0, d}, {1280, 360}},
      {{-across, up, d}, {0, 0}}, {{2 * across, 0, d}, {1920, 360}},  // ahead but off the screen: a pixel
                                                                      // outside it
  };
  for (const auto& c : cases) {
    Vec2 pixel{0};
    ASSERT_TRUE(rig.camera.worldToScreen(c.world, kScreen, pixel));
    EXPECT_NEAR(pixel.x, c.expected.x, 0.05f) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(pixel.y, c.expected.y, 0.05f) << c.world.x << "," << c.world.y;
  }
}

TEST(CameraWorldToScreen, FollowsTheObjectWhenItMoves) {
  CameraRig rig({0, 0, 0}, {0, 0, 0});
  Vec2 before{0}, after{0};
  ASSERT_TRUE(rig.camera.worldToScreen({2, 0, 10}, kScreen, before));
  rig.object.setPosition({2, 0, 0});
  ASSERT_TRUE(rig.camera.worldToScreen({2, 0, 10}, kScreen, after));
  EXPECT_GT(before.x, 640);
  EXPECT_NEAR(after.x, 640, 0.01f);
}

// Ahead of the camera the projection is the pixel worldToScreen gives; a
// point behind lands where the point mirrored through the camera would,
// whichever way the camera is turned.
TEST(CameraProjectToScreen, AheadAsOnTheScreenBehindMirroredThroughTheCamera) {
  struct Case {
    Vec3 position;
    Vec3 euler;
    Vec3 offset;  // from the camera, in its own axes
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {3, 2, 10}},
      {{0, 0, 0}, {0, 0, 0}, {-4, 1, 30}},
      {{5, 2, -3}, {0, 90, 0}, {2, -1, 8}},
      {{1, 1, 1}, {20, 200, 30}, {-1, 3, 5}},
  };
  for (const auto& c : cases) {
    CameraRig rig(c.position, c.euler);
    const Vec3 ahead = rig.object.transformPoint(c.offset);
    const Vec3 behind = rig.object.transformPoint(-c.offset);
    Vec2 onScreen{0};
    ASSERT_TRUE(rig.camera.worldToScreen(ahead, kScreen, onScreen));
    const Vec2 front = rig.camera.projectToScreen(ahead, kScreen);
    const Vec2 back = rig.camera.projectToScreen(behind, kScreen);
    EXPECT_NEAR(front.x, onScreen.x, 0.01f) << c.offset.x;
    EXPECT_NEAR(front.y, onScreen.y, 0.01f) << c.offset.x;
    EXPECT_NEAR(back.x, onScreen.x, 0.01f) << "behind, mirrored: " << c.offset.x;
    EXPECT_NEAR(back.y, onScreen.y, 0.01f) << "behind, mirrored: " << c.offset.x;
  }
}

TEST(CameraProjectToScreen, StraightBehindIsTheCentreAndBehindToTheRightLandsLeft) {
  CameraRig rig({0, 0, 0}, {0, 0, 0});
  const Vec2 straight = rig.camera.projectToScreen({0, 0, -10}, kScreen);
  EXPECT_NEAR(straight.x, 640, 0.01f);
  EXPECT_NEAR(straight.y, 360, 0.01f);
  const Vec2 rightAbove = rig.camera.projectToScreen({3, 2, -10}, kScreen);
  EXPECT_LT(rightAbove.x, 640);
  EXPECT_GT(rightAbove.y, 360) << "above and behind comes out below the centre (y grows downwards)";
}

// Depth zero would divide by zero: the pixel stays finite, on the side the
// point lies, far off the screen.
TEST(CameraProjectToScreen, APointLevelWithTheCameraGivesAFinitePixelFarOffTheScreen) {
  CameraRig rig({0, 0, 0}, {0, 0, 0});
  const Vec2 right = rig.camera.projectToScreen({3, 0, 0}, kScreen);
  ASSERT_TRUE(std::isfinite(right.x) && std::isfinite(right.y));
  EXPECT_GT(right.x, 1e6f);
  EXPECT_NEAR(right.y, 360, 0.01f);
  const Vec2 below = rig.camera.projectToScreen({0, -2, 0}, kScreen);
  ASSERT_TRUE(std::isfinite(below.x) && std::isfinite(below.y));
  EXPECT_NEAR(below.x, 640, 0.01f);
  EXPECT_GT(below.y, 1e6f);
  const Vec2 atTheCamera = rig.camera.projectToScreen({0, 0, 0}, kScreen);
  EXPECT_NEAR(atTheCamera.x, 640, 0.01f);
  EXPECT_NEAR(atTheCamera.y, 360, 0.01f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The scene is seen (and heard) through the first active main camera, else
// the first active camera at all.
TEST(MainCamera, IsTheFirstActiveMainCameraElseTheFirstActiveOne) {
  Registry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
  scene.start();
  EXPECT_EQ(mainCamera(scene), nullptr);
  Camera& side = scene.createObject("Side").addComponent<Camera>();
  side.isMain = false;
  EXPECT_EQ(mainCamera(scene), &side);
  Object& hidden = scene.createObject("Hidden");
  hidden.addComponent<Camera>();
  hidden.setActive(false);
  EXPECT_EQ(mainCamera(scene), &side);
  Camera& main = scene.createObject("Main").addComponent<Camera>();
  EXPECT_EQ(mainCamera(scene), &main);
  main.setEnabled(false);
  EXPECT_EQ(mainCamera(scene), &side);
}

// The rule holds through what changes the cameras' order and activity
// without walking the scene: scene order, not the order cameras became
// active; nesting; moving, showing, hiding and destroying objects; isMain
// changed on a live camera; cameras already there when the scene starts.
TEST(MainCamera, FollowsTheSceneAsItChanges) {
  Registry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
  Object& rig = scene.createObject("Rig");
  Object& first = scene.createObject("First", &rig);
  Object& second = scene.createObject("Second");
  Camera& late = second.addComponent<Camera>();
  EXPECT_EQ(mainCamera(scene), nullptr) << "a scene not yet live has no active cameras";
  scene.start();
  EXPECT_EQ(mainCamera(scene), &late);
  Camera& early = first.addComponent<Camera>();  // active after `late`, but earlier in the scene
  EXPECT_EQ(mainCamera(scene), &early);
  early.isMain = false;
  EXPECT_EQ(mainCamera(scene), &late);
  early.isMain = true;
  first.setParent(&second);  // now under Second, after it
  EXPECT_EQ(mainCamera(scene), &late);
  late.isMain = false;
  EXPECT_EQ(mainCamera(scene), &early);
  second.setActive(false);
  EXPECT_EQ(mainCamera(scene), nullptr);
  second.setActive(true);
  EXPECT_EQ(mainCamera(scene), &early);
  first.destroy();
  scene.flushDestroys();
  EXPECT_EQ(mainCamera(scene), &late);
  Camera& sameObject = second.addComponent<Camera>();
  sameObject.isMain = false;
  EXPECT_EQ(mainCamera(scene), &late) << "cameras on one object in the order they were added";
  late.destroy();
  scene.flushDestroys();
  EXPECT_EQ(mainCamera(scene), &sameObject);
  ASSERT_EQ(scene.activeCameras().size(), 1u);
}

}  // namespace
}  // namespace engine

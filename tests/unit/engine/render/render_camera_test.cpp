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

}  // namespace
}  // namespace engine

// The chase camera against geometry: pulled in by what stands between it and
// the target, never by the target's own parts, and framed by the target's
// ChaseFraming when it takes that target.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "kits/chasecam/chase_camera.h"
#include "kits/chasecam/chase_framing.h"
#include "kits/chasecam/chasecam_types.h"

namespace chasecamtest {
namespace {

using namespace engine;
using kits::ChaseCamera;
using kits::ChaseFraming;

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_LT(glm::length(actual - expected), tolerance)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

// A target at the origin facing +Z; by default the camera stands 8 m behind
// and 3 m above it, looking at (0, 1, 0), so it sits at (0, 3, -8).
class ChaseCameraCollisionTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  ChaseCameraCollisionTest() {
    registerPhysicsTypes(registry);
    kits::registerChaseCameraTypes(registry);
    log.setConsoleLevel(LogLevel::error);
    scene.attachPhysics(&world);
    camera.target = &target;
  }

  Object& block(const std::string& name, Vec3 at, Vec3 size, Object* parent = nullptr) {
    Object& o = scene.createObject(name, parent);
    o.setPosition(at);
    auto& c = o.addComponent<Collider>();
    c.shape = Collider::box;
    c.size = size;
    return o;
  }
  // A wall across the camera's line, its near face `nearFace` behind the target.
  Object& wallBehind(float nearFace) { return block("Wall", Vec3(0, 5, -nearFace - 0.5f), Vec3(20, 10, 1)); }

  void start() {
    scene.start();
    scene.runFirstFrames();
    world.step(0.02f);
  }
  void frame(float dt = kFrame) {
    time.frameTime = dt;
    time.unscaledFrameTime = dt;
    time.time += dt;
    ++time.frameCount;
    scene.runFirstFrames();
    world.step(0.02f);
    scene.runFrame();
    scene.runLateFrame();
    scene.flushDestroys();
  }
  void expectLooksAt(Vec3 point) const {
    EXPECT_GT(glm::dot(cameraObject.forward(), glm::normalize(point - cameraObject.position())), 0.9999f);
  }

  Registry registry;
  Time time;
  Log log;
  PhysicsWorld world{&log};
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
  Object& cameraObject = scene.createObject("Camera");
  ChaseCamera& camera = cameraObject.addComponent<ChaseCamera>();
  Object& target = scene.createObject("Truck");
};

const Vec3 kLookAt(0, 1, 0);
const Vec3 kFullPose(0, 3, -8);

// Where the line from the look-at point to the full pose crosses z.
Vec3 onTheLineAt(float z) { return kLookAt + (kFullPose - kLookAt) * (z / kFullPose.z); }

TEST_F(ChaseCameraCollisionTest, AWallBehindTheTargetPullsTheCameraInToItsMargin) {
  camera.collisionRadius = 0.3f;
  Object& wall = wallBehind(4.5f);
  start();
  frame();
  expectNear(cameraObject.position(), onTheLineAt(-4.2f), 0.02f);  // the wall's face less the margin
  EXPECT_GT(cameraObject.position().z, -4.5f);                     // on the target's side
  expectLooksAt(kLookAt);
  EXPECT_NEAR(camera.boomLength(), glm::length(onTheLineAt(-4.2f) - kLookAt), 0.02f);

  // Held there, frame after frame.
  for (int i = 0; i < 30; ++i) frame();
  expectNear(cameraObject.position(), onTheLineAt(-4.2f), 0.02f);

  // Gone: the camera eases back out, never jumping, never overshooting.
  wall.setActive(false);
  float last = camera.boomLength();
  const float full = glm::length(kFullPose - kLookAt);
  frame();
  EXPECT_GT(camera.boomLength(), last);
  EXPECT_LT(camera.boomLength(), full - 1);
  for (int i = 0; i < 180; ++i) {
    frame();
    EXPECT_GE(camera.boomLength(), last);
    EXPECT_LE(camera.boomLength(), full + 1e-4f);
    last = camera.boomLength();
  }
  expectNear(cameraObject.position(), kFullPose, 0.01f);
  expectLooksAt(kLookAt);

  // Back again: pulled in within the same frame.
  wall.setActive(true);
  world.step(0.02f);
  frame();
  expectNear(cameraObject.position(), onTheLineAt(-4.2f), 0.02f);
}

// Backed against a wall, the camera would sit at the back of the target's
// head: closer than riseBelow, it climbs by the difference and looks down
// at the look-at point; a ceiling caps the climb; free again, it comes back
// down as it eases out, never jumping.
TEST_F(ChaseCameraCollisionTest, PulledInCloseTheCameraClimbsAndLooksDown) {
  camera.riseBelow = 2.5f;
  Object& wall = wallBehind(0.8f);
  start();
  frame();
  const float boom = camera.boomLength();
  EXPECT_NEAR(boom, glm::length(onTheLineAt(-0.5f) - kLookAt), 0.02f);
  EXPECT_NEAR(camera.riseHeight(), 2.5f - boom, 0.02f);
  expectNear(cameraObject.position(), onTheLineAt(-0.5f) + Vec3(0, 2.5f - boom, 0), 0.03f);
  EXPECT_GT(cameraObject.position().z, -0.8f + 0.29f);  // still off the wall
  expectLooksAt(kLookAt);

  // A ceiling 2.6 m up: the climb stops the margin below it.
  Object& ceiling = block("Ceiling", Vec3(0, 3.1f, 0), Vec3(20, 1, 20));
  world.step(0.02f);
  frame();
  EXPECT_NEAR(cameraObject.position().y, 2.6f - 0.3f, 0.02f);
  EXPECT_GT(camera.riseHeight(), 1);
  expectLooksAt(kLookAt);
  ceiling.setActive(false);

  // The wall gone: out and down together as the boom eases out, each frame
  // lower, no step longer than the easing's first.
  wall.setActive(false);
  world.step(0.02f);
  frame();
  float lastRise = camera.riseHeight();
  Vec3 lastAt = cameraObject.position();
  for (int i = 0; i < 240; ++i) {
    frame();
    EXPECT_LE(camera.riseHeight(), lastRise + 1e-4f) << i;
    EXPECT_LT(glm::length(cameraObject.position() - lastAt), 0.5f) << i;
    lastRise = camera.riseHeight();
    lastAt = cameraObject.position();
  }
  EXPECT_EQ(camera.riseHeight(), 0);
  expectNear(cameraObject.position(), kFullPose, 0.01f);
  expectLooksAt(kLookAt);
}

TEST_F(ChaseCameraCollisionTest, AlongAWallOrBackingUpToItTheCameraNeverJitters) {
  wallBehind(4.5f);
  start();
  frame();
  const float held = camera.boomLength();

  // Driving along the wall: the pull-in stays the same every frame.
  for (int i = 0; i < 60; ++i) {
    target.setPosition(target.position() + Vec3(0.1f, 0, 0));
    frame();
    EXPECT_NEAR(camera.boomLength(), held, 1e-3f) << i;
    EXPECT_GT(cameraObject.position().z, -4.5f + 0.29f);
  }
  // Backing up to it: the camera only ever comes in, and stays off the wall.
  float last = camera.boomLength();
  for (int i = 0; i < 30; ++i) {
    target.setPosition(target.position() - Vec3(0, 0, 0.1f));
    frame();
    EXPECT_LE(camera.boomLength(), last + 1e-4f) << i;
    EXPECT_GT(cameraObject.position().z, -4.5f + 0.29f);
    last = camera.boomLength();
  }
  // Pulling away: it only ever goes out, up to its full length.
  for (int i = 0; i < 120; ++i) {
    target.setPosition(target.position() + Vec3(0, 0, 0.1f));
    frame();
    EXPECT_GE(camera.boomLength(), last - 1e-4f) << i;
    EXPECT_LE(camera.boomLength(), glm::length(kFullPose - kLookAt) + 1e-4f);
    last = camera.boomLength();
  }
}

TEST_F(ChaseCameraCollisionTest, AWallBeyondTheCameraOrWithCollisionOffLeavesItAlone) {
  wallBehind(8.5f);
  block("Beside", Vec3(3, 1, -4), Vec3(1, 2, 1));
  start();
  frame();
  expectNear(cameraObject.position(), kFullPose);

  wallBehind(3);
  camera.collisionRadius = 0;
  world.step(0.02f);
  frame();
  expectNear(cameraObject.position(), kFullPose);
}

TEST_F(ChaseCameraCollisionTest, TheWallOnlyPullsTheCameraInOnTheLayersItCollidesWith) {
  wallBehind(4.5f).setLayer(5);
  camera.collisionLayers = ~(1 << 5);
  start();
  frame();
  expectNear(cameraObject.position(), kFullPose);
}

// What stands between the camera and the target: the target's own parts, a
// trailer, or something else.
struct OwnPartCase {
  const char* name;
  bool trailerListedInFraming;
  bool bucketOnTheTarget;
  bool bucketHasItsOwnBody;  // an arm part moved by its own kinematic body
  bool pulledIn;
};

class OwnPartsTest : public ChaseCameraCollisionTest, public ::testing::WithParamInterface<OwnPartCase> {};

TEST_P(OwnPartsTest, OnlyWhatIsNotTheTargetsPullsTheCameraIn) {
  const OwnPartCase& c = GetParam();
  // The target is a body with a box of its own and a raised bucket behind it.
  target.addComponent<Collider>().size = Vec3(2, 2, 4);
  target.addComponent<RigidBody>().isKinematic = true;
  if (c.bucketOnTheTarget) {
    Object& bucket = block("Bucket", Vec3(0, 2, -4), Vec3(2, 2, 1), &target);
    if (c.bucketHasItsOwnBody) bucket.addComponent<RigidBody>().isKinematic = true;
  }
  // A trailer on its own body, hitched behind.
  Object& trailer = block("Trailer", Vec3(0, 2, -6), Vec3(2.5f, 2.5f, 6));
  trailer.addComponent<RigidBody>().isKinematic = true;
  auto& framing = target.addComponent<ChaseFraming>();
  if (c.trailerListedInFraming) framing.alsoIgnore = {&trailer};
  start();
  frame();
  if (c.pulledIn)
    EXPECT_LT(camera.boomLength(), glm::length(kFullPose - kLookAt) - 1);
  else
    expectNear(cameraObject.position(), kFullPose);
  expectLooksAt(kLookAt);
}

INSTANTIATE_TEST_SUITE_P(Parts, OwnPartsTest,
                         ::testing::Values(OwnPartCase{"ItsBucketAndItsTrailer", true, true, false, false},
                                           OwnPartCase{"ItsBucketOnABodyOfItsOwn", true, true, true, false},
                                           OwnPartCase{"ItsTrailer", true, false, false, false},
                                           OwnPartCase{"ATrailerNotListed", false, false, false, true},
                                           OwnPartCase{"ATrailerNotListedBehindItsBucket", false, true, false,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChaseCameraCollisionTest, TheCameraTakesEachTargetsFramingWhenItStartsToFollowIt) {
  auto& truckFraming = target.addComponent<ChaseFraming>();
  truckFraming.distance = 14;
  truckFraming.height = 6;
  truckFraming.lookHeight = 2;
  truckFraming.lookAhead = 0;
  Object& backhoe = scene.createObject("Backhoe");
  backhoe.setPosition({20, 0, 0});
  backhoe.setEuler({0, 90, 0});  // facing +X
  auto& backhoeFraming = backhoe.addComponent<ChaseFraming>();
  backhoeFraming.distance = 9;
  backhoeFraming.height = 5;
  backhoeFraming.lookHeight = 1;
  backhoeFraming.lookAhead = 3;
  Object& bare = scene.createObject("Bare");
  start();

  frame();
  EXPECT_EQ(camera.distance, 14);
  expectNear(cameraObject.position(), {0, 6, -14});
  expectLooksAt({0, 2, 0});

  camera.target = &backhoe;
  frame();
  EXPECT_EQ(camera.distance, 9);
  EXPECT_EQ(camera.height, 5);
  EXPECT_EQ(camera.lookAhead, 3);
  expectNear(cameraObject.position(), {11, 5, 0});
  expectLooksAt({23, 1, 0});  // ahead of the machine, where its front bucket works

  // A value changed while following stays until the camera takes a target again.
  camera.distance = 12;
  frame();
  expectNear(cameraObject.position(), {8, 5, 0});

  // A target with no framing of its own keeps the camera's values.
  camera.target = &bare;
  frame();
  EXPECT_EQ(camera.distance, 12);
  EXPECT_EQ(camera.height, 5);

  camera.target = &target;
  frame();
  EXPECT_EQ(camera.distance, 14);
  EXPECT_EQ(camera.lookAhead, 0);
  expectNear(cameraObject.position(), {0, 6, -14});
}

TEST_F(ChaseCameraCollisionTest, OrbitingAroundALookAheadPointKeepsLookingAtIt) {
  camera.lookAhead = 3;
  start();
  camera.drag({450, 0});  // 90 degrees round
  frame();
  expectLooksAt({0, 1, 3});
  expectNear(cameraObject.position(), {-8, 3, 0});
  EXPECT_NEAR(cameraObject.right().y, 0, 1e-5f);
}

}  // namespace
}  // namespace chasecamtest

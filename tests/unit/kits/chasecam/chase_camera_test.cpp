/*
 * Drives a chase camera in a small real scene and checks where it ends up: behind and above its
 * target, orbiting on drag, drifting back, easing, or holding still. The fixture owns the
 * registry, clock, log and scene, and its frame() helper advances the clock by hand before running
 * the scene's three steps in order. Tests change the target or the camera's fields between frames,
 * then compare the camera object with positions worked out from heading, distance and height.
 * Orbit, timers and pose carry over within a test, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "kits/chasecam/chase_camera.h"
#include "kits/chasecam/chasecam_types.h"

namespace chasecamtest {
namespace {

using namespace engine;
using kits::ChaseCamera;

// Moves its object in the per-frame step, as a driven vehicle does.
class Mover : public Component {
 public:
  std::function<void(Object&)> move;

 protected:
  void onFrame() override {
    if (move) move(object());
  }
};

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_LT(glm::length(actual - expected), tolerance)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

// Unit vector over the ground for a heading: 0 gives +Z and 90 gives +X. Subtracting it times the
// distance gives the spot behind the target.
Vec3 ahead(float headingDegrees) {
  const float h = glm::radians(headingDegrees);
  return {std::sin(h), 0, std::cos(h)};
}

// The camera is created before its target, so a camera that placed itself
// before the target moved would show it.
class ChaseCameraTest : public ::testing::Test {
 protected:
  // A quarter second is exact in binary, so summed frames meet a delay without rounding: eight of
  // them are exactly 2 s.
  static constexpr float kFrame = 0.25f;

  ChaseCameraTest() {
    kits::registerChaseCameraTypes(registry);
    log.setConsoleLevel(LogLevel::error);
    camera.target = &target;
    scene.start();
  }

  // The clock must move before the steps run, since they read it. A dt of 0 still runs all three
  // steps and counts a frame, which is how a pause is played.
  void frame(float dt = kFrame) {
    time.frameTime = dt;
    time.unscaledFrameTime = dt;
    time.time += dt;
    time.unscaledTime += dt;
    ++time.frameCount;
    scene.runFirstFrames();
    scene.runFrame();
    scene.runLateFrame();
  }

  // Degrees of the camera above the target's position, seen from the target.
  float elevation() const {
    const Vec3 offset = cameraObject.position() - target.position();
    return glm::degrees(std::atan2(offset.y, glm::length(Vec2(offset.x, offset.z))));
  }
  // The camera's look direction meets the look-at point.
  void expectLooksAtTarget() const {
    // Only lookHeight enters the sum, so callers leave lookAhead at its default. The camera must
    // not sit on the look-at point, because a zero vector cannot be normalized. The dot product's
    // bound allows about a quarter of a degree.
    const Vec3 toLook = target.position() + Vec3(0, camera.lookHeight, 0) - cameraObject.position();
    EXPECT_GT(glm::dot(cameraObject.forward(), glm::normalize(toLook)), 0.99999f);
    EXPECT_NEAR(cameraObject.right().y, 0, 1e-5f);  // never rolled
  }

  // The scene is handed pointers to the registry, clock and log, so these are declared before it:
  // they are built first and destroyed last.
  Registry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
  Object& cameraObject = scene.createObject("Camera");
  ChaseCamera& camera = cameraObject.addComponent<ChaseCamera>();
  Object& target = scene.createObject("Truck");
};

TEST_F(ChaseCameraTest, SitsBehindTheTargetAtDistanceAndHeight) {
  struct {
    const char* what;
    Vec3 position, euler;
    float distance, height, heading;
  } const cases[] = {
      {"defaults, facing +Z", {0, 0, 0}, {0, 0, 0}, 8, 3, 0},
      {"elsewhere, facing +X", {10, 2, -5}, {0, 90, 0}, 8, 3, 90},
      {"facing back", {0, 0, 0}, {0, 180, 0}, 5, 1, 180},
      {"facing -X+Z", {-3, 0, 4}, {0, 315, 0}, 6, 2, -45},
      {"nose up on a slope", {0, 0, 0}, {-20, 30, 0}, 8, 3, 30},
      {"rolled over", {0, 0, 0}, {0, 60, 90}, 8, 3, 60},
      {"level with it", {1, 1, 1}, {0, 0, 0}, 4, 0, 0},
  };
  // One camera runs through all cases and must reach each pose in a single frame. Facing +X from
  // (10, 2, -5) with distance 8 and height 3, it belongs at (2, 5, -5). The sloped and rolled
  // cases expect only the heading to count, not pitch or roll.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    target.setPosition(c.position);
    target.setEuler(c.euler);
    camera.distance = c.distance;
    camera.height = c.height;
    frame();
    expectNear(cameraObject.position(), c.position - ahead(c.heading) * c.distance + Vec3(0, c.height, 0));
    expectLooksAtTarget();
  }
}

TEST_F(ChaseCameraTest, FollowsTheTargetMovedInTheSameFrame) {
  auto& mover = target.addComponent<Mover>();
  // The object moves along its old heading and then turns, so after frame i it faces 10 * i
  // degrees. A camera placed before this step would lag by 2 units and 10 degrees.
  mover.move = [](Object& o) {
    o.setPosition(o.position() + o.forward() * 2.0f);
    o.setEuler(o.euler() + Vec3(0, 10, 0));
  };
  for (int i = 1; i <= 12; ++i) {
    SCOPED_TRACE(i);
    frame();
    const float heading = 10.0f * static_cast<float>(i);
    expectNear(cameraObject.position(), target.position() - ahead(heading) * 8.0f + Vec3(0, 3, 0));
    expectLooksAtTarget();
  }
}

TEST_F(ChaseCameraTest, DragOrbitsAroundTheTarget) {
  target.setPosition({5, 0, 5});
  // Yaw keeps the height, while pitch swings the camera on a sphere of this radius, about 8.54,
  // starting from an elevation of about 20.6 degrees.
  const float radius = std::sqrt(8.0f * 8.0f + 3.0f * 3.0f);
  const float base = glm::degrees(std::atan2(3.0f, 8.0f));

  camera.drag({100, 0});  // 0.2 degrees a pixel
  frame();
  EXPECT_FLOAT_EQ(camera.orbitYaw(), 20);
  expectNear(cameraObject.position(), Vec3(5, 0, 5) - ahead(20) * 8.0f + Vec3(0, 3, 0));
  EXPECT_GT(cameraObject.forward().x, 0);  // swung to look further right
  expectLooksAtTarget();

  // At 0.2 degrees a pixel, yaw goes from 20 to 20 - 30 = -10 and the camera rises by 10 degrees.
  camera.drag({-150, 50});
  frame();
  EXPECT_FLOAT_EQ(camera.orbitYaw(), -10);
  EXPECT_NEAR(elevation(), base + 10, 1e-3f);
  EXPECT_NEAR(glm::length(cameraObject.position() - target.position()), radius, 1e-3f);
  const Vec3 flat = cameraObject.position() - target.position();
  // The negated offset points from the camera to the target, so its angle is the camera's own
  // heading.
  EXPECT_NEAR(glm::degrees(std::atan2(-flat.x, -flat.z)), -10, 1e-3f);
  expectLooksAtTarget();

  camera.orbitSpeed = 0.5f;
  // No frame runs from here on: drag changes the yaw at once, and a frame is needed only to move
  // the camera.
  camera.drag({10, 0});
  EXPECT_FLOAT_EQ(camera.orbitYaw(), -5);

  // -5 + 1000 * 0.5 = 495, which wraps to 135; the next 50 degrees give 185, which wraps to -175.
  camera.drag({1000, 0});  // wraps the short way round
  EXPECT_FLOAT_EQ(camera.orbitYaw(), 135);
  camera.drag({100, 0});
  EXPECT_FLOAT_EQ(camera.orbitYaw(), -175);
}

TEST_F(ChaseCameraTest, PitchStaysWithinItsLimitsWithoutWindingUp) {
  const float base = glm::degrees(std::atan2(3.0f, 8.0f));
  struct {
    float dragY, elevation;
  } const steps[] = {
      {10000, 70},   {10000, 70}, {-50, 60},  // back down at once after overshooting
      {-10000, -10}, {50, 0},
  };
  // The stored pitch is clamped, not just the pose. If 10000 pixels, or 2000 degrees, were kept,
  // the 10 degree drag back would not show; instead it gives 60 at once.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.dragY);
    camera.drag({0, s.dragY});
    frame();
    EXPECT_NEAR(elevation(), s.elevation, 1e-3f);
    EXPECT_NEAR(camera.orbitPitch() + base, s.elevation, 1e-3f);
    expectLooksAtTarget();
  }
}

TEST_F(ChaseCameraTest, ElevationOfTheSetUpItselfIsClamped) {
  camera.distance = 1;
  camera.height = 10;  // atan(10) is 84 degrees
  frame();
  EXPECT_NEAR(elevation(), 70, 1e-3f);
  // Clamping slides the camera down its sphere, so the distance to the target stays that of the
  // set-up, sqrt(1 + 100).
  EXPECT_NEAR(glm::length(cameraObject.position() - target.position()), std::sqrt(101.0f), 1e-3f);
  expectLooksAtTarget();

  camera.distance = 0;
  camera.height = 0;  // on the target, looking up at the look-at point
  frame();
  expectNear(cameraObject.position(), target.position());
  // Looking straight up is parallel to the world's up axis, where a plain look-at rotation has no
  // sideways direction and can turn into NaN.
  EXPECT_FALSE(std::isnan(cameraObject.rotation().w));
  expectNear(cameraObject.forward(), {0, 1, 0});
}

TEST_F(ChaseCameraTest, OrbitYawDriftsBackOnceNotDraggedForTheResetDelay) {
  camera.resetSpeed = 10;  // 2.5 degrees a frame
  camera.drag({100, 50});
  const float pitch = camera.orbitPitch();
  for (int i = 0; i < 7; ++i) frame();  // 1.75 s
  EXPECT_FLOAT_EQ(camera.orbitYaw(), 20);

  camera.drag({0, 0});  // any drag restarts the wait
  for (int i = 0; i < 7; ++i) frame();
  EXPECT_FLOAT_EQ(camera.orbitYaw(), 20);
  frame();  // 2 s
  EXPECT_FLOAT_EQ(camera.orbitYaw(), 17.5f);
  // Seven more steps of 2.5 use up the 17.5 degrees exactly; the frame after them checks that the
  // drift stops at zero instead of passing it.
  for (int i = 0; i < 7; ++i) frame();
  EXPECT_FLOAT_EQ(camera.orbitYaw(), 0);
  frame();
  EXPECT_FLOAT_EQ(camera.orbitYaw(), 0);
  EXPECT_FLOAT_EQ(camera.orbitPitch(), pitch);       // only the yaw drifts
  EXPECT_NEAR(cameraObject.position().x, 0, 1e-4f);  // straight behind again
  EXPECT_LT(cameraObject.position().z, 0);

  camera.drag({-50, 0});  // from the other side too
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_FLOAT_EQ(camera.orbitYaw(), -7.5f);
}

TEST_F(ChaseCameraTest, ZeroResetDelayKeepsTheOrbit) {
  camera.resetDelay = 0;
  camera.drag({100, 0});
  // 25 s without a drag, far past the usual wait: a delay of 0 turns the drift off, it does not
  // start it at once.
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_FLOAT_EQ(camera.orbitYaw(), 20);
}

TEST_F(ChaseCameraTest, FollowSharpnessEasesTowardsThePose) {
  camera.followSharpness = 2;
  cameraObject.setPosition({100, 100, 100});
  frame();  // the first placement snaps
  expectNear(cameraObject.position(), {0, 3, -8});
  expectLooksAtTarget();

  target.setPosition({10, 0, 0});
  frame();
  // With sharpness 2 and a 0.25 s frame this is 1 - exp(-0.5), about 0.39, so the camera covers
  // about 3.9 of the 10 units in one frame.
  const float blend = 1 - std::exp(-2 * kFrame);
  expectNear(cameraObject.position(), Vec3(0, 3, -8) + Vec3(10, 0, 0) * blend);

  target.setEuler({0, 90, 0});
  const Quat before = cameraObject.rotation();
  frame();
  // The target stands still after its turn, so the pose asked for after the frame is the same goal
  // the frame eased towards.
  const Quat goal = camera.desiredPose().rotation;
  EXPECT_NEAR(angleBetween(before, cameraObject.rotation()), angleBetween(before, goal) * blend, 0.05f);

  // 15 s of easing leaves a share of exp(-30), far below the tolerance.
  for (int i = 0; i < 60; ++i) frame();
  expectNear(cameraObject.position(), Vec3(10, 3, 0) - ahead(90) * 8.0f);
  expectLooksAtTarget();

  // A new target is snapped to, not flown to.
  Object& other = scene.createObject("Pick-up");
  other.setPosition({-50, 0, 0});
  camera.target = &other;
  frame();
  expectNear(cameraObject.position(), {-50, 3, -8});

  // Paused game time holds the camera.
  other.setPosition({-40, 0, 0});
  frame(0);
  expectNear(cameraObject.position(), {-50, 3, -8});
}

TEST_F(ChaseCameraTest, WithoutATargetTheCameraStaysPut) {
  camera.target = nullptr;
  cameraObject.setPosition({1, 2, 3});
  cameraObject.setEuler({10, 20, 0});
  const Quat rotation = cameraObject.rotation();
  // A drag with nothing to orbit must not move the camera on the next frame either.
  camera.drag({30, 30});
  frame();
  expectNear(cameraObject.position(), {1, 2, 3});
  EXPECT_LT(angleBetween(cameraObject.rotation(), rotation), 1e-3f);
}

TEST_F(ChaseCameraTest, RegistersItsFields) {
  const TypeInfo* type = registry.find("ChaseCamera");
  ASSERT_NE(type, nullptr);
  for (const char* name :
       {"target", "distance", "height", "lookHeight", "lookAhead", "orbitSpeed", "followSharpness",
        "resetDelay", "resetSpeed", "collisionRadius", "collisionLayers", "releaseSharpness", "riseBelow"}) {
    SCOPED_TRACE(name);
    // The assert ends the test on a missing field, before the next line would read through null.
    ASSERT_NE(type->findField(name), nullptr);
    EXPECT_FALSE(type->findField(name)->readOnly);
  }
  camera.drag({50, 0});
  const Component& component = camera;
  const FieldInfo* yaw = type->findField("orbitYaw");
  ASSERT_NE(yaw, nullptr);
  EXPECT_TRUE(yaw->readOnly);
  // Reading the field gives the live yaw, 50 * 0.2 = 10, although it cannot be written.
  EXPECT_FLOAT_EQ(yaw->inspect(&component).plain.get<float>(), 10);
  EXPECT_EQ(type->findField("target")->inspect(&component).object, &target);
  ASSERT_NE(type->findField("boomLength"), nullptr);
  EXPECT_TRUE(type->findField("boomLength")->readOnly);

  const TypeInfo* framing = registry.find("ChaseFraming");
  ASSERT_NE(framing, nullptr);
  for (const char* name : {"distance", "height", "lookHeight", "lookAhead", "alsoIgnore"})
    EXPECT_NE(framing->findField(name), nullptr) << name;
}

}  // namespace
}  // namespace chasecamtest

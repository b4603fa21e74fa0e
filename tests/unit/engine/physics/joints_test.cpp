/*
 * Hangs a load from a ball joint and checks that its anchor stays put while the load is pushed,
 * spun, carried or cut loose. build() sets up the bodies and the joint before start(); the tests
 * then step the world and keep the largest gap or angle seen, because a swing may have come back
 * by the last step. The later tests disable or destroy one of the bodies and check that the joint
 * lets go and takes hold again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace physicstest {
namespace {

// A load hangs a metre under a kinematic hook: the joint's anchor is the
// load's top point (local (0, 1, 0)), held at the hook's underside.
class JointTest : public PhysicsTest {
 protected:
  // Both anchors meet at (0, 4, 0): one metre below the hook at y = 5 and one metre above the load
  // at y = 3. Without the hook that same point is held in the world. Angular drag is zero so that
  // it does not slow the swing or the spin.
  void build(float swing, float twist, bool withHook = true) {
    hook = &object("Hook", Vec3(0, 5, 0));
    box(*hook, Vec3(0.2f));
    body(*hook).isKinematic = true;
    load = &object("Load", Vec3(0, 3, 0));
    box(*load, Vec3(0.5f));
    body(*load, 20).angularDrag = 0;
    joint = &load->addComponent<BallJoint>();
    joint->anchor = Vec3(0, 1, 0);
    if (withHook) {
      joint->connectedBody = hook->find<RigidBody>();
      joint->connectedAnchor = Vec3(0, -1, 0);
    }
    joint->swingLimit = swing;
    joint->twistLimit = twist;
  }
  Vec3 loadAnchor() const { return load->transformPoint(Vec3(0, 1, 0)); }
  // Rounding can leave up().y slightly above 1, where acos gives NaN, and std::max would then
  // silently drop that sample.
  float swingAngle() const { return glm::degrees(std::acos(std::clamp(load->up().y, -1.0f, 1.0f))); }
  // This is the heading of the load's forward axis in the horizontal plane, from 0 to 180 degrees,
  // so it measures twist only while the load hangs nearly upright.
  float twistAngle() const {
    const Vec3 forward = load->forward();
    return std::abs(glm::degrees(std::atan2(forward.x, forward.z)));
  }

  Object* hook = nullptr;
  Object* load = nullptr;
  BallJoint* joint = nullptr;
};

struct LimitCase {
  const char* name;
  float swing, twist;
  Vec3 push;  // velocity of the load
  Vec3 spin;  // angular velocity of the load
  // The low bounds prove that the load really moved, the high ones that the limit held. With a
  // twist limit of 20, one step of 9.2 degrees past it gives 29.2, just under the bound of 30.
  // Free twist turns 24 rad in 150 steps, nearly four turns, so some step comes close to 180.
  float maxSwingLow, maxSwingHigh;
  float maxTwistLow, maxTwistHigh;
};

class LimitTest : public JointTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTest, HoldsTheAnchorAndKeepsWithinItsLimits) {
  const LimitCase& c = GetParam();
  build(c.swing, c.twist);
  start();
  step();
  load->find<RigidBody>()->setVelocity(c.push);
  load->find<RigidBody>()->setAngularVelocity(c.spin);

  float maxSwing = 0, maxTwist = 0, maxGap = 0;
  for (int i = 0; i < 150; ++i) {
    step();
    maxGap = std::max(maxGap, glm::distance(loadAnchor(), Vec3(0, 4, 0)));
    maxSwing = std::max(maxSwing, swingAngle());
    maxTwist = std::max(maxTwist, twistAngle());
  }
  EXPECT_LT(maxGap, 0.05f) << "the load stays hung at the anchor";
  EXPECT_GE(maxSwing, c.maxSwingLow);
  EXPECT_LE(maxSwing, c.maxSwingHigh);
  EXPECT_GE(maxTwist, c.maxTwistLow);
  EXPECT_LE(maxTwist, c.maxTwistHigh);
}

// A 4 m/s push at a metre's reach would swing the load out to about 78
// degrees. A limit may be passed by what one step carries the load past it
// (8 rad/s of spin is 9 degrees a step).
INSTANTIATE_TEST_SUITE_P(Limits, LimitTest,
                         ::testing::Values(LimitCase{"Free", 180, 180, {4, 0, 0}, {}, 60, 90, 0, 5},
                                           LimitCase{"SwingLimited", 30, 180, {4, 0, 0}, {}, 25, 35, 0, 5},
                                           LimitCase{"TwistLimited", 180, 20, {}, {0, 8, 0}, 0, 5, 15, 30},
                                           LimitCase{"TwistFree", 180, 180, {}, {0, 8, 0}, 0, 5, 170, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JointTest, WithoutAConnectedBodyTheAnchorIsHeldInTheWorld) {
  build(180, 180, false);
  start();
  step();
  load->find<RigidBody>()->setVelocity(Vec3(0, 0, 3));
  float maxGap = 0, maxHeight = 0;
  for (int i = 0; i < 100; ++i) {
    step();
    maxGap = std::max(maxGap, glm::distance(loadAnchor(), Vec3(0, 4, 0)));
    maxHeight = std::max(maxHeight, load->position().y);
  }
  EXPECT_LT(maxGap, 0.05f);
  EXPECT_GT(maxHeight, 3.3f) << "the push swung it up round the anchor";
}

TEST_F(JointTest, MovingTheHookCarriesTheLoad) {
  build(180, 180);
  start();
  // The hook moves 2 cm a step, which is 1 m/s for two seconds, and ends at x = 2.
  for (int i = 1; i <= 100; ++i) {
    hook->setPosition(Vec3(0.02f * static_cast<float>(i), 5, 0));
    step();
  }
  run(3);
  EXPECT_NEAR(load->position().x, 2, 0.3f);
  EXPECT_LT(glm::distance(loadAnchor(), hook->transformPoint(Vec3(0, -1, 0))), 0.05f);
}

TEST_F(JointTest, JointLetsGoWhenABodyLeavesAndHoldsAgainWhenItComesBack) {
  build(180, 180);
  start();
  run(0.5f);

  hook->find<RigidBody>()->setEnabled(false);
  run(0.5f);
  EXPECT_LT(load->position().y, 2) << "the load falls free";

  hook->find<RigidBody>()->setEnabled(true);
  // The load is put back where its anchor meets the hook's, and stopped, so that the joint takes
  // hold without a jerk.
  load->setPose(Vec3(0, 3, 0), Quat(1, 0, 0, 0));
  load->find<RigidBody>()->setVelocity(Vec3(0));
  run(1);
  EXPECT_NEAR(load->position().y, 3, 0.05f) << "hung again";
}

TEST_F(JointTest, DestroyedConnectedBodyIsNotTouched) {
  build(30, 30);
  start();
  run(0.5f);
  hook->destroy();
  scene.flushDestroys();
  run(0.5f);  // the joint still names the freed hook's body
  EXPECT_LT(load->position().y, 2);

  // The load is still low here, so the world anchor must be taken after setPose for it to hang at
  // y = 3. The connectedAnchor left over from the hook must not shift it.
  joint->connectedBody = nullptr;
  load->setPose(Vec3(0, 3, 0), Quat(1, 0, 0, 0));
  load->find<RigidBody>()->setVelocity(Vec3(0));
  run(1);
  EXPECT_NEAR(load->position().y, 3, 0.05f) << "now held in the world where it stood";
}

TEST_F(JointTest, JointWaitsForItsBody) {
  build(180, 180);
  RigidBody& loadBody = *load->find<RigidBody>();
  loadBody.setEnabled(false);
  start();
  run(0.5f);
  // With its body disabled the load does not fall, and the joint has nothing to hold yet.
  EXPECT_NEAR(load->position().y, 3, 1e-4f);

  loadBody.setEnabled(true);
  loadBody.setVelocity(Vec3(3, 0, 0));
  float maxGap = 0;
  for (int i = 0; i < 50; ++i) {
    step();
    maxGap = std::max(maxGap, glm::distance(loadAnchor(), Vec3(0, 4, 0)));
  }
  EXPECT_LT(maxGap, 0.05f);
}

}  // namespace
}  // namespace physicstest

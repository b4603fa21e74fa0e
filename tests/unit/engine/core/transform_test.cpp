/*
 * Checks the rotation conventions behind Euler angles and quaternions, then the parent and child
 * poses built on them. Table cases turn degrees into a quaternion, compare the three rotated axes
 * with worked-out ones, and read the angles back; two grids repeat the round trip on many triples.
 * Different triples can describe one orientation, so orientations are compared through
 * angleBetween and single angles through angleDistance, which ignores full turns. The parenting
 * tests start from two unparented objects with known poses and link them with setParent, so each
 * test states its own parenting mode.
 */
#include <gtest/gtest.h>
#include <ostream>

#include <cmath>
#include <optional>

#include "core_fixture.h"
#include "engine/core/math.h"

namespace coretest {
namespace {

constexpr float kTolerance = 1e-4f;

// Distance between two angles in degrees, across the wrap at 360.
float angleDistance(float a, float b) {
  // fmod drops whole turns first, then the shorter way round wins. For 359.9999 against 0, d is
  // 359.9999 and the result 0.0001; for 270 against -90, d is 0.
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

void expectNear(Vec3 actual, Vec3 expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The range is half-open, so 360 itself fails. That matters in float: a tiny negative angle plus
// 360 can round to exactly 360.
void expectInRange(Vec3 euler) {
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GE(euler[axis], 0.0f) << "axis " << axis;
    EXPECT_LT(euler[axis], 360.0f) << "axis " << axis;
  }
}

struct EulerCase {
  // Also becomes the suffix of the generated test name, so it has to be unique in the table and
  // free of spaces and punctuation.
  const char* name;
  Vec3 euler;
  Vec3 forward;
  Vec3 right;
  Vec3 up;
  // What eulerFromQuat reports; none where only the orientation is defined
  // (looking straight up or down with more than one angle set).
  std::optional<Vec3> reported;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the raw bytes of the struct.
void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, AxesAndReportedAngles) {
  const EulerCase& c = GetParam();
  const Quat q = quatFromEuler(c.euler);
  // The images of +Z, +X and +Y together fix the whole rotation, so a wrong sign or a wrong axis
  // order shows up in at least one of them.
  expectNear(q * Vec3(0, 0, 1), c.forward);
  expectNear(q * Vec3(1, 0, 0), c.right);
  expectNear(q * Vec3(0, 1, 0), c.up);

  const Vec3 reported = eulerFromQuat(q);
  expectInRange(reported);
  EXPECT_LT(angleBetween(quatFromEuler(reported), q), 1e-2f)
      << "reported angles rebuild the same orientation";
  // Cases without a unique triple stop here, after the range and rebuild checks. With pitch at 90
  // or -90 the Y and Z turns share one axis, so their split is arbitrary.
  if (!c.reported) return;
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_LT(angleDistance(reported[axis], (*c.reported)[axis]), 1e-3f)
        << "axis " << axis << ": " << reported[axis] << " vs " << (*c.reported)[axis];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Conventions, EulerTest,
    ::testing::Values(
        EulerCase{"Identity", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, Vec3(0, 0, 0)},
        // Positive about X turns +Z towards -Y: looking straight down.
        EulerCase{"LookDown", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, Vec3(90, 0, 0)},
        EulerCase{"LookUp", {-90, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, Vec3(270, 0, 0)},
        EulerCase{"PitchDown30",
                  {30, 0, 0},
                  {0, -0.5f, 0.8660254f},
                  {1, 0, 0},
                  {0, 0.8660254f, 0.5f},
                  Vec3(30, 0, 0)},
        // Positive about Y turns +Z towards +X.
        EulerCase{"TurnRight", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, Vec3(0, 90, 0)},
        EulerCase{"TurnLeft", {0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, Vec3(0, 270, 0)},
        EulerCase{"TurnAround", {0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, Vec3(0, 180, 0)},
        // Positive about Z turns +X towards +Y.
        EulerCase{"RollLeft", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, Vec3(0, 0, 90)},
        EulerCase{"RollNegative",
                  {0, 0, -30},
                  {0, 0, 1},
                  {0.8660254f, -0.5f, 0},
                  {0.5f, 0.8660254f, 0},
                  Vec3(0, 0, 330)},
        // Order: Z first, then X, then Y.
        EulerCase{"XThenY", {90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, std::nullopt},
        EulerCase{"ZThenX", {90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, std::nullopt},
        EulerCase{"ZThenY", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, Vec3(0, 90, 90)},
        EulerCase{"AllThree", {-90, 90, 90}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, std::nullopt},
        // Reported in [0, 360).
        EulerCase{"FullTurnsWrap", {0, 450, -720}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, Vec3(0, 90, 0)},
        EulerCase{"JustBelowZero", {0, -1e-4f, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, Vec3(0, 359.9999f, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Away from looking straight up or down, angles come back as set (wrapped
// into [0, 360)), and any reported triple rebuilds the same orientation.
TEST(EulerRoundTrip, AnglesSurviveAConversionAwayFromGimbalLock) {
  // Pitch stays strictly between -90 and 90, where a triple is unique up to full turns. Inputs
  // outside [0, 360) still match: -85 comes back as 275, which angleDistance counts as equal.
  for (float x : {-85.0f, -60.0f, -10.0f, 0.0f, 5.0f, 45.0f, 89.0f})
    for (float y : {-170.0f, 0.0f, 30.0f, 179.0f, 200.0f, 359.0f})
      for (float z : {-45.0f, 0.0f, 10.0f, 135.0f, 300.0f}) {
        const Vec3 euler(x, y, z);
        const Vec3 reported = eulerFromQuat(quatFromEuler(euler));
        SCOPED_TRACE(::testing::Message() << "euler (" << x << ", " << y << ", " << z << ") reported ("
                                          << reported.x << ", " << reported.y << ", " << reported.z << ")");
        expectInRange(reported);
        for (int axis = 0; axis < 3; ++axis) EXPECT_LT(angleDistance(reported[axis], euler[axis]), 2e-3f);
      }
}

// The triple (x, y, z) is the same orientation as (180 - x, y + 180, z + 180). So (100, 0, 0) can
// come back as (80, 180, 180), and a pitch of 200 as -20, wrapped to 340. The input angles are
// therefore not compared, just the orientation and the pitch range.
TEST(EulerRoundTrip, PitchBeyondStraightDownIsReportedAsAnEquivalentTriple) {
  for (float x : {100.0f, 135.0f, 179.0f, 200.0f, 260.0f})
    for (float y : {0.0f, 45.0f, 300.0f})
      for (float z : {0.0f, 20.0f, 250.0f}) {
        const Quat q = quatFromEuler({x, y, z});
        const Vec3 reported = eulerFromQuat(q);
        SCOPED_TRACE(::testing::Message() << "euler (" << x << ", " << y << ", " << z << ")");
        expectInRange(reported);
        EXPECT_TRUE(reported.x <= 90.0f || reported.x >= 270.0f) << reported.x;
        EXPECT_LT(angleBetween(quatFromEuler(reported), q), 1e-2f);
      }
}

TEST(AngleBetween, MeasuresTheShortestTurn) {
  EXPECT_NEAR(angleBetween(quatFromEuler({0, 10, 0}), quatFromEuler({0, 350, 0})), 20.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(quatFromEuler({0, 0, 0}), quatFromEuler({0, 180, 0})), 180.0f, 1e-3f);
  // At 0.001 degrees the dot product of the two quaternions rounds to 1 in float. An angle taken
  // from its arc cosine would be 0 and miss this tolerance.
  EXPECT_NEAR(angleBetween(quatFromEuler({0, 0, 0}), quatFromEuler({0.001f, 0, 0})), 0.001f, 1e-5f);
  const Quat q = quatFromEuler({20, 30, 40});
  EXPECT_NEAR(angleBetween(q, -q), 0.0f, 1e-3f) << "q and -q are the same orientation";
}

// Parenting ------------------------------------------------------------------

class TransformTest : public SceneTest {
 protected:
  // A parent at (10, 0, 0), turned 90 degrees right, scaled 2; a root child
  // at (0, 0, 5) pitched down 30 degrees and turned 45 degrees right, scaled 3
  // (the two rotations do not commute).
  TransformTest() : parent(scene.createObject("Parent")), child(scene.createObject("Child")) {
    // Neither object has a parent yet, so these local values are world values too.
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalEuler({0, 90, 0});
    parent.setLocalScale(Vec3(2));
    child.setLocalPosition({0, 0, 5});
    child.setLocalEuler({30, 45, 0});
    child.setLocalScale(Vec3(3));
  }
  Object& parent;
  Object& child;
};

TEST_F(TransformTest, SetParentKeepingTheWorldPose) {
  child.setParent(&parent, true);
  EXPECT_EQ(child.parent(), &parent);
  expectNear(child.position(), {0, 0, 5});
  expectNear(child.euler(), {30, 45, 0});
  expectNear(child.lossyScale(), Vec3(3));
  // Expressed relative to the parent instead.
  expectNear(child.localPosition(), {-2.5f, 0, -5});
  // The position above is (0, 0, 5) - (10, 0, 0) = (-10, 0, 5), turned back by 90 degrees to (-5,
  // 0, -10) and halved. Y is applied last, so the parent's turn simply subtracts: 45 - 90 = -45.
  // It is written as 315 because expectNear does not wrap angles.
  expectNear(child.localEuler(), {30, 315, 0});
  expectNear(child.localScale(), Vec3(1.5f));

  // And back to the root, still in place.
  child.setParent(nullptr, true);
  EXPECT_EQ(child.parent(), nullptr);
  expectNear(child.localPosition(), {0, 0, 5});
  expectNear(child.localEuler(), {30, 45, 0});
  expectNear(child.localScale(), Vec3(3));
}

TEST_F(TransformTest, SetParentKeepingTheLocalPose) {
  child.setParent(&parent, false);
  expectNear(child.localPosition(), {0, 0, 5});
  expectNear(child.localEuler(), {30, 45, 0});
  expectNear(child.localScale(), Vec3(3));
  // (0, 0, 5) scaled by 2 and turned right lands 10 further along +X.
  expectNear(child.position(), {20, 0, 0});
  expectNear(child.euler(), {30, 135, 0});
  expectNear(child.lossyScale(), Vec3(6));
  // Pitch 30 and yaw 135 give (cos 30 * sin 135, -sin 30, cos 30 * cos 135). The scale of 6 must
  // not leak into this unit vector.
  expectNear(child.forward(), {0.61237244f, -0.5f, -0.61237244f});
}

TEST_F(TransformTest, ChildFollowsItsParent) {
  child.setParent(&parent, false);
  parent.setPosition({0, 1, 0});
  parent.setEuler({0, 0, 0});
  expectNear(child.position(), {0, 1, 10});
  // One local unit along X spans 3 * 2 = 6 world units, the product of both scales, while right()
  // itself stays at length 1.
  expectNear(child.transformPoint({1, 0, 0}), child.position() + child.right() * 6.0f);
}

TEST_F(TransformTest, WorldSettersUnderARotatedScaledParent) {
  child.setParent(&parent, false);
  child.setPosition({3, 4, 5});
  child.setEuler({90, 0, 0});
  expectNear(child.position(), {3, 4, 5});
  expectNear(child.forward(), {0, -1, 0});
  // Mapping the stored local position back through the parent shows that the world setter undid
  // its offset, turn and scale. It runs after setEuler, so turning the child must not have shifted
  // it.
  expectNear(parent.transformPoint(child.localPosition()), {3, 4, 5});
}

TEST_F(TransformTest, ParentCycleIsRefused) {
  child.setParent(&parent);
  Object& grandchild = scene.createObject("Grandchild", &child);
  // Either of these calls would close a loop in the hierarchy, the first through two levels and
  // the second directly. Both must leave the existing chain as it was, which the path lookup
  // confirms.
  parent.setParent(&grandchild);
  parent.setParent(&parent);
  EXPECT_EQ(parent.parent(), nullptr);
  EXPECT_EQ(scene.findByPath("/Parent/Child/Grandchild"), &grandchild);
}

TEST_F(TransformTest, PoseVersionChangesWhenAParentMoves) {
  child.setParent(&parent);
  Object& sibling = scene.createObject("Sibling");
  // Read after the reparenting and the creation of the sibling, so that just the parent's move can
  // account for a difference. The sibling's version has to stay equal, which rules out one counter
  // shared by the whole scene.
  const auto childVersion = child.poseVersion();
  const auto siblingVersion = sibling.poseVersion();
  parent.setLocalPosition({0, 0, 0});
  EXPECT_GT(child.poseVersion(), childVersion);
  EXPECT_EQ(sibling.poseVersion(), siblingVersion);
}

}  // namespace
}  // namespace coretest

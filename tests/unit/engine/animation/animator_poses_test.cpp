/*
 * Checks the pose an animator writes onto its objects: key interpolation, holding and looping at
 * the clip's end, disabling, missing tracks and cross-fades. Tests write clip and controller JSON
 * first, rig it, then step 0.25 s frames and compare local transforms with values worked out by
 * hand. Clips and states are linked by asset path only, so a clip has to be written before the rig
 * that plays it. The expected numbers depend on the frame step, the key values and the blend
 * length together, so changing one means recomputing the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "animator_fixture.h"

namespace animtest {
namespace {

// Angle between a local rotation and Euler angles, in degrees.
float degreesFrom(const Object& object, Vec3 euler) {
  return angleBetween(object.localRotation(), quatFromEuler(euler));
}

// The tolerance is absolute and applies to each component, which suits the small values used here.
void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class AnimatorPosesTest : public AnimatorTest {
 protected:
  void writeClip(const std::string& path, bool loop) {
    // LOOP is a bare token, so the text is not valid JSON until it is replaced. The search is
    // case-sensitive and therefore skips the lowercase "loop" key; the 4 is the token's length and
    // must change with it.
    std::string text = R"({"type": "AnimationClip", "fields": {"length": 1, "loop": LOOP, "tracks": [
        {"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 0, 0]}]},
        {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
        {"path": "Arm", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 1, 1]}]},
        {"path": "Frame/Hinge", "property": "position",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 4]}, {"time": 1, "value": [0, 0, 0]}]}]}})";
    text.replace(text.find("LOOP"), 4, loop ? "true" : "false");
    writeAsset(path, text);
  }
  // The controller has one state and no transitions, so whatever moves in these tests comes from
  // the clip alone.
  Animator& playing(bool loop) {
    writeClip("assets/clips/move.json", loop);
    writeAsset("assets/one.json", R"({"type": "AnimatorController", "fields": {
      "states": [{"name": "Move", "clip": "assets/clips/move.json"}]}})");
    return rig("assets/one.json");
  }
};

TEST_F(AnimatorPosesTest, KeysAreInterpolatedLinearlyForEveryProperty) {
  playing(false);
  frame();  // 0.25 s
  // A quarter of the way: 2 * 0.25 = 0.5 for x, 90 * 0.25 = 22.5 degrees, 1 + 2 * 0.25 = 1.5 for
  // scale. The hinge is halfway to its key at 0.5 s, so 4 * 0.5 = 2.
  expectNear(arm->localPosition(), {0.5f, 0, 0});
  EXPECT_LT(degreesFrom(*arm, {0, 22.5f, 0}), 0.01f);
  expectNear(arm->localScale(), {1.5f, 1, 1});
  expectNear(hinge->localPosition(), {0, 0, 2});
  frame();  // 0.5 s: the hinge's middle key
  expectNear(hinge->localPosition(), {0, 0, 4});
  frame();  // 0.75 s
  expectNear(arm->localPosition(), {1.5f, 0, 0});
  // On the way back from 4 to 0, halfway between the keys at 0.5 s and 1 s.
  expectNear(hinge->localPosition(), {0, 0, 2});
}

TEST_F(AnimatorPosesTest, AHeldClipKeepsItsLastPoseAndRests) {
  Animator& animator = playing(false);
  frames(6);  // 1.5 s
  expectNear(arm->localPosition(), {2, 0, 0});
  EXPECT_LT(degreesFrom(*arm, {0, 90, 0}), 0.01f);
  expectNear(arm->localScale(), {3, 1, 1});
  EXPECT_TRUE(animator.idle());
  EXPECT_FLOAT_EQ(animator.stateTime(), 1.5f) << "time in the state goes on while resting";
}

TEST_F(AnimatorPosesTest, ALoopingClipStartsOverAfterItsLength) {
  Animator& animator = playing(true);
  frames(5);  // 1.25 s
  expectNear(arm->localPosition(), {0.5f, 0, 0});
  // 1.25 s wraps to 0.25 s, which gives the same pose as the first frame. After 2.25 s it has
  // wrapped twice and must match again, so no error builds up between rounds.
  expectNear(hinge->localPosition(), {0, 0, 2});
  frames(4);  // 2.25 s
  expectNear(arm->localPosition(), {0.5f, 0, 0});
  EXPECT_FALSE(animator.idle());
}

TEST_F(AnimatorPosesTest, RotationsTurnTheShortWayBetweenKeys) {
  // 170 to -170 degrees is 20 degrees through 180, not 340 back through 0.
  writeAsset("assets/clips/turn.json", R"({"type": "AnimationClip", "fields": {"length": 1, "tracks": [
    {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 170, 0]}, {"time": 1, "value": [0, -170, 0]}]}]}})");
  writeAsset("assets/turn.json", R"({"type": "AnimatorController", "fields": {
    "states": [{"name": "Turn", "clip": "assets/clips/turn.json"}]}})");
  rig("assets/turn.json");
  frames(2);
  // Halfway along the short arc is 170 + 10 = 180. Blending the Euler numbers instead would give
  // 0, facing the opposite way.
  EXPECT_LT(degreesFrom(*arm, {0, 180, 0}), 0.01f);
}

TEST_F(AnimatorPosesTest, ADisabledAnimatorLeavesThePoseAndResumesWhereItWas) {
  Animator& animator = playing(false);
  frame();
  animator.setEnabled(false);
  // A value the clip never produces shows that the disabled animator writes nothing.
  arm->setLocalPosition({9, 9, 9});
  frames(3);
  expectNear(arm->localPosition(), {9, 9, 9});
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.25f);
  animator.setEnabled(true);
  frame();
  // Time resumes at 0.25 s, so one more frame gives 0.5 s and x = 1. Had it run on while disabled,
  // the arm would already be held at x = 2.
  expectNear(arm->localPosition(), {1, 0, 0});
}

TEST_F(AnimatorPosesTest, AMissingChildIsReportedOnceAndTheOtherTracksPlay) {
  writeAsset("assets/clips/ghost.json", R"({"type": "AnimationClip", "fields": {"length": 1, "tracks": [
    {"path": "Frame/Missing", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 1, 1]}]},
    {"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [4, 0, 0]}]}]}})");
  writeAsset("assets/ghost.json", R"({"type": "AnimatorController", "fields": {
    "states": [{"name": "Go", "clip": "assets/clips/ghost.json"}]}})");
  rig("assets/ghost.json");
  frames(3);
  // Three frames have run, so a count of one proves the report is not repeated per frame.
  EXPECT_EQ(log.countContaining("Animator on /Rig: no object \"Frame/Missing\" below it"), 1u);
  expectNear(arm->localPosition(), {3, 0, 0});
}

// Rest holds the arm at x = 0, Out at x = 4 (one key each); a second of cross-fade.
class AnimatorBlendTest : public AnimatorTest {
 protected:
  // Constant clips make x depend on the blend weight alone. The two transitions test the same bool
  // for opposite values, so flipping it sends the animator either way.
  void SetUp() override {
    writeAsset("assets/clips/rest.json", R"({"type": "AnimationClip", "fields": {"length": 0.5, "tracks": [
      {"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}})");
    writeAsset("assets/clips/out.json", R"({"type": "AnimationClip", "fields": {"length": 0.5, "tracks": [
      {"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [4, 0, 0]}]}]}})");
    writeAsset("assets/blend.json", R"({"type": "AnimatorController", "fields": {
      "parameters": [{"name": "out", "type": "bool"}],
      "states": [{"name": "Rest", "clip": "assets/clips/rest.json"}, {"name": "Out", "clip": "assets/clips/out.json"}],
      "transitions": [
        {"from": "Rest", "to": "Out", "blend": 1, "conditions": [{"parameter": "out", "test": "true"}]},
        {"from": "Out", "to": "Rest", "blend": 1, "conditions": [{"parameter": "out", "test": "false"}]}]}})");
  }
};

TEST_F(AnimatorBlendTest, TheBlendCrossFadesOverItsDuration) {
  Animator& animator = rig("assets/blend.json");
  frame();
  animator.setBool("out", true);
  frame();  // the transition: the fade starts from the pose shown
  EXPECT_EQ(animator.currentState(), "Out");
  expectNear(arm->localPosition(), {0, 0, 0});
  // Each frame adds 0.25 / 1 to the weight, so x grows by 4 * 0.25 = 1 and the fourth frame
  // completes the fade.
  for (float x : {1.0f, 2.0f, 3.0f}) {
    frame();
    expectNear(arm->localPosition(), {x, 0, 0});
    EXPECT_TRUE(animator.blending());
  }
  frame();
  expectNear(arm->localPosition(), {4, 0, 0});
  EXPECT_FALSE(animator.blending());
}

TEST_F(AnimatorBlendTest, ATransitionDuringABlendFadesOnFromWhereTheArmIs) {
  Animator& animator = rig("assets/blend.json");
  animator.setBool("out", true);
  // The first frame takes the transition at x = 0, the next two add 1 each.
  frames(3);  // x = 2, half way
  animator.setBool("out", false);
  frame();
  EXPECT_EQ(animator.currentState(), "Rest");
  expectNear(arm->localPosition(), {2, 0, 0});
  frame();
  // The new fade runs from the interrupted pose, x = 2, towards Rest at 0: 2 - 2 * 0.25 = 1.5.
  // Starting from Out's own pose would give 3.
  expectNear(arm->localPosition(), {1.5f, 0, 0});
}

}  // namespace
}  // namespace animtest

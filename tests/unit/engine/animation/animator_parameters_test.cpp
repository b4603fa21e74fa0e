/*
 * Checks an Animator's parameters: their defaults, what happens with wrong names or types, and the
 * life of a trigger. Every test plays the same small controller, whose two states are linked both
 * ways by one trigger, so the current state shows whether the trigger fired. Setters take effect
 * on the parameter at once, but transitions are taken only when a frame runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animator_fixture.h"

namespace animtest {
namespace {

// "plain" has no default, to show that such a float starts at 0. Both transitions wait for the
// same trigger, so one that was not used up would send the state straight back.
constexpr const char* kSwitches = R"({"type": "AnimatorController", "fields": {
  "parameters": [
    {"name": "lit", "type": "bool", "default": true},
    {"name": "gear", "type": "integer", "default": 3},
    {"name": "throttle", "type": "float", "default": 0.5},
    {"name": "honk", "type": "trigger"},
    {"name": "plain", "type": "float"}],
  "states": [{"name": "Idle"}, {"name": "Honking"}],
  "transitions": [
    {"from": "Idle", "to": "Honking", "conditions": [{"parameter": "honk", "test": "set"}]},
    {"from": "Honking", "to": "Idle", "conditions": [{"parameter": "honk", "test": "set"}]}]}})";

class AnimatorParametersTest : public AnimatorTest {
 protected:
  void SetUp() override { writeAsset("assets/switches.json", kSwitches); }
  // Counts the warnings in the fixture's log that contain the text; quoting a parameter's name in
  // it keeps longer names from matching.
  int warningsAbout(const std::string& text) const {
    int count = 0;
    for (const LogLine& line : log.lines())
      if (line.level == LogLevel::warning && line.text.find(text) != std::string::npos) ++count;
    return count;
  }
};

TEST_F(AnimatorParametersTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
  Animator& animator = rig("assets/switches.json");
  EXPECT_TRUE(animator.getBool("lit"));
  EXPECT_EQ(animator.getInteger("gear"), 3);
  EXPECT_FLOAT_EQ(animator.getFloat("throttle"), 0.5f);
  EXPECT_FALSE(animator.getBool("honk"));
  EXPECT_EQ(animator.getFloat("plain"), 0.0f);
  animator.setBool("lit", false);
  animator.setInteger("gear", -2);
  animator.setFloat("throttle", 0.75f);
  // The frames show that updating the animator doesn't bring the defaults back.
  frames(2);
  EXPECT_FALSE(animator.getBool("lit"));
  EXPECT_EQ(animator.getInteger("gear"), -2);
  EXPECT_FLOAT_EQ(animator.getFloat("throttle"), 0.75f);
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorParametersTest, UnknownOrMistypedNamesWarnOnceEachAndChangeNothing) {
  Animator& animator = rig("assets/switches.json");
  animator.setBool("lights", true);
  animator.setBool("lights", false);
  EXPECT_FALSE(animator.getBool("lights"));
  EXPECT_EQ(animator.getInteger("speed"), 0);
  animator.setInteger("lit", 7);  // a bool, not an integer
  animator.setTrigger("gear");    // an integer, not a trigger
  frame();
  // Three calls used "lights", two to set and one to get, yet only one warning may appear. The
  // unknown names read as false and 0.
  EXPECT_EQ(warningsAbout("\"lights\""), 1);
  EXPECT_EQ(warningsAbout("\"speed\""), 1);
  EXPECT_EQ(warningsAbout("\"lit\" is of type bool, not integer"), 1);
  EXPECT_EQ(warningsAbout("\"gear\" is of type integer, not trigger"), 1);
  EXPECT_TRUE(animator.getBool("lit"));
  EXPECT_EQ(animator.getInteger("gear"), 3);
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorParametersTest, ATriggerIsConsumedByTheTransitionItFires) {
  Animator& animator = rig("assets/switches.json");
  frame();
  animator.setTrigger("honk");
  EXPECT_TRUE(animator.getBool("honk"));
  // This frame takes the transition and clears the trigger along with it.
  frame();
  EXPECT_EQ(animator.currentState(), "Honking");
  EXPECT_FALSE(animator.getBool("honk"));
  // Left set, it would take the way back too.
  frames(2);
  EXPECT_EQ(animator.currentState(), "Honking");
}

TEST_F(AnimatorParametersTest, AResetTriggerFiresNothing) {
  Animator& animator = rig("assets/switches.json");
  animator.setTrigger("honk");
  // Both calls come before any frame, so the animator never sees the trigger set when it looks for
  // a transition.
  animator.resetTrigger("honk");
  frames(3);
  EXPECT_EQ(animator.currentState(), "Idle");
}

}  // namespace
}  // namespace animtest

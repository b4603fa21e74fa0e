/*
 * Checks when an animator changes state: condition tests, triggers, exit times, transitions from
 * any state, and direct play calls. Tests build a small controller from JSON fragments over the
 * same three states, set parameters, step 0.25 s frames and read the current state. Parameters are
 * set before the frame that should react, because transitions are taken while a frame runs. Time
 * in the state is checked too, since it shows whether a state was entered again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "animator_fixture.h"

namespace animtest {
namespace {

// Idle plays a one-second held clip; On plays nothing.
class AnimatorTransitionsTest : public AnimatorTest {
 protected:
  // The clip lasts exactly one second, so an exit time given as a fraction of it reads directly as
  // seconds.
  void SetUp() override {
    writeAsset("assets/clips/second.json", R"({"type": "AnimationClip", "fields": {"length": 1,
      "tracks": [{"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]},
                                                                {"time": 1, "value": [1, 0, 0]}]}]}})");
  }
  // A controller from Idle to On with the given parameters and transitions.
  std::string controller(const std::string& name, const std::string& parameters,
                         const std::string& transitions) {
    const std::string path = "assets/" + name + ".json";
    // Doubled braces are literal braces to fmt; the single pairs receive the parameters and
    // transitions. Both are pasted in as raw JSON, so several items have to be separated by commas
    // by the caller. The name becomes the file name, so controllers used in one test need
    // different names.
    writeAsset(path, fmt::format(R"({{"type": "AnimatorController", "fields": {{"parameters": [{}],
      "states": [{{"name": "Idle", "clip": "assets/clips/second.json"}}, {{"name": "On"}}, {{"name": "Broken"}}],
      "transitions": [{}]}}}})",
                                 parameters, transitions));
    return path;
  }
};

// One row of the condition table: a parameter type, the test applied to it and the expected
// outcome.
struct ConditionCase {
  const char* type;
  const char* test;
  // The number the parameter is compared with; the bool rows leave it at 0.
  float value;
  const char* set;  // JSON of the value given before the frame
  bool fires;
};

TEST_F(AnimatorTransitionsTest, EachConditionTestFiresExactlyWhenItHolds) {
  // The numeric rows include the threshold itself, which pins greater and less as strict: 2 is
  // neither greater nor less than 2.
  const std::vector<ConditionCase> cases = {
      {"bool", "true", 0, "true", true},         {"bool", "true", 0, "false", false},
      {"bool", "false", 0, "false", true},       {"bool", "false", 0, "true", false},
      {"integer", "greater", 2, "3", true},      {"integer", "greater", 2, "2", false},
      {"integer", "less", 2, "1", true},         {"integer", "less", 2, "2", false},
      {"integer", "equal", -4, "-4", true},      {"integer", "equal", -4, "4", false},
      {"integer", "notEqual", 5, "6", true},     {"integer", "notEqual", 5, "5", false},
      {"float", "greater", 0.5f, "0.51", true},  {"float", "greater", 0.5f, "0.5", false},
      {"float", "less", -1, "-1.5", true},       {"float", "less", -1, "-1", false},
      {"float", "equal", 0.25f, "0.25", true},   {"float", "equal", 0.25f, "0.26", false},
      {"float", "notEqual", 0.25f, "0.3", true}, {"float", "notEqual", 0.25f, "0.25", false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ConditionCase& c = cases[i];
    SCOPED_TRACE(fmt::format("{} {} {} given {}", c.type, c.test, c.value, c.set));
    // The default is the opposite of the value set, so only the set value can fire.
    const char* opposite =
        std::string(c.type) == "bool" ? (std::string(c.set) == "true" ? "false" : "true") : "1000";
    const std::string path = controller(
        fmt::format("case{}", i),
        fmt::format(R"({{"name": "p", "type": "{}", "default": {}}})", c.type, opposite),
        fmt::format(
            R"({{"from": "Idle", "to": "On", "conditions": [{{"parameter": "p", "test": "{}", "value": {}}}]}})",
            c.test, c.value));
    // Rigs from earlier rows stay in the scene, so each row gets its own object and its own
    // controller file.
    Object& root = scene.createObject(fmt::format("Rig{}", i));
    Animator& animator = root.addComponent<Animator>();
    animator.setController(&loadController(path));
    const std::string type = c.type;
    const nlohmann::json given = nlohmann::json::parse(c.set);
    // The setter has to match the type the parameter was declared with, so the JSON value is read
    // as that type first.
    if (type == "bool")
      animator.setBool("p", given.get<bool>());
    else if (type == "integer")
      animator.setInteger("p", given.get<std::int32_t>());
    else
      animator.setFloat("p", given.get<float>());
    // The scene starts once, with the first row; later animators join it while it is live.
    if (i == 0) scene.start();
    frame();
    EXPECT_EQ(animator.currentState(), c.fires ? "On" : "Idle");
  }
}

TEST_F(AnimatorTransitionsTest, EveryConditionOfATransitionMustHold) {
  Animator& animator =
      rig(controller("both", R"({"name": "a", "type": "bool"}, {"name": "b", "type": "trigger"})",
                     R"({"from": "Idle", "to": "On", "conditions": [{"parameter": "a", "test": "true"},
                                                                                      {"parameter": "b", "test": "set"}]})"));
  // The trigger is set while "a" is still false, so only one of the two conditions holds and
  // nothing fires for two frames.
  animator.setTrigger("b");
  frames(2);
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_TRUE(animator.getBool("b")) << "a trigger is only consumed by a transition that fires";
  animator.setBool("a", true);
  frame();
  EXPECT_EQ(animator.currentState(), "On");
  // A trigger reads through getBool like a bool, and the transition that fired has reset it.
  EXPECT_FALSE(animator.getBool("b"));
}

TEST_F(AnimatorTransitionsTest, AnExitTimeWaitsForThatFractionOfTheClip) {
  Animator& animator = rig(controller("exit", R"({"name": "go", "type": "bool"})",
                                      R"({"from": "Idle", "to": "On", "exitTime": 0.75,
                                          "conditions": [{"parameter": "go", "test": "true"}]})"));
  // The condition holds from the start, so the exit time is the only thing delaying the
  // transition.
  animator.setBool("go", true);
  frames(2);  // 0.5 s of the 1 s clip
  EXPECT_EQ(animator.currentState(), "Idle");
  frame();  // 0.75 s
  EXPECT_EQ(animator.currentState(), "On");
  // The state is entered at the end of its predecessor's time, and its own time starts counting
  // with the next frame.
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.0f);
}

TEST_F(AnimatorTransitionsTest, AnExitTimeAloneMovesOnWhenTheClipEnds) {
  Animator& animator = rig(controller("end", "", R"({"from": "Idle", "to": "On", "exitTime": 1})"));
  // Three frames reach 0.75 s; the fourth reaches the full second. With no conditions listed, the
  // exit time is enough to fire.
  frames(3);
  EXPECT_EQ(animator.currentState(), "Idle");
  frame();
  EXPECT_EQ(animator.currentState(), "On");
}

TEST_F(AnimatorTransitionsTest, AnyStateTransitionsComeFirstAndNeverRestartTheirTarget) {
  Animator& animator =
      rig(controller("any", R"({"name": "broken", "type": "bool"})",
                     R"({"from": "Idle", "to": "On", "conditions": [{"parameter": "broken", "test": "true"}]},
                                         {"from": "any", "to": "Broken", "conditions": [{"parameter": "broken", "test": "true"}]})"));
  frame();
  animator.setBool("broken", true);
  frame();
  // Both transitions have the same condition and the one from Idle is listed first, so reaching
  // Broken shows that list order does not decide here.
  EXPECT_EQ(animator.currentState(), "Broken");
  frames(3);
  EXPECT_EQ(animator.currentState(), "Broken");
  // The condition has stayed true for three more frames. A restart would have put the time back to
  // 0 instead of 3 * 0.25 = 0.75.
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.75f);
}

TEST_F(AnimatorTransitionsTest, OneTransitionAFrame) {
  Animator& animator =
      rig(controller("chain", R"({"name": "go", "type": "bool"})",
                     R"({"from": "Idle", "to": "On", "conditions": [{"parameter": "go", "test": "true"}]},
                                         {"from": "On", "to": "Broken", "conditions": [{"parameter": "go", "test": "true"}]})"));
  // One bool satisfies both transitions, so without the limit the first frame would run through to
  // Broken and On would never be seen.
  animator.setBool("go", true);
  frame();
  EXPECT_EQ(animator.currentState(), "On");
  frame();
  EXPECT_EQ(animator.currentState(), "Broken");
}

TEST_F(AnimatorTransitionsTest, PlayMovesToANamedStateAndRefusesAnUnknownOne) {
  Animator& animator = rig(controller("play", "", R"({"from": "Idle", "to": "On", "exitTime": 1})"));
  frame();
  animator.play("Broken");
  // No frame runs in between: play() changes the state at once.
  EXPECT_EQ(animator.currentState(), "Broken");
  animator.play("Nowhere");
  // A refused name leaves the current state alone and is logged.
  EXPECT_EQ(animator.currentState(), "Broken");
  EXPECT_EQ(log.countContaining("no state \"Nowhere\""), 1u);
}

}  // namespace
}  // namespace animtest

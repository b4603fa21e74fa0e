/*
 * Checks how animation clips, controllers and the scenes that use them are read from JSON, and
 * which errors they give. Each test writes its asset files into the fixture's temporary folder and
 * loads them either directly through the assets or by building a scene whose Animator names a
 * controller. Refused content has to throw a ContentError, whose file, pointer and expectation are
 * compared with what an author would need to find the fault. One test loads a valid door and
 * drives its Animator through the registry's reflected fields and operations, without running a
 * frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animator_fixture.h"

namespace animtest {
namespace {

using ::testing::HasSubstr;

class AnimationAssetsTest : public AnimatorTest {
 protected:
  void SetUp() override {
    // A valid clip of one second that moves only "Arm". Controllers below name it where a state
    // needs a working clip, so that the error comes from the part under test, and one scene names
    // it in place of a controller.
    writeAsset("assets/clips/ok.json", R"({"type": "AnimationClip", "fields": {"length": 1, "tracks": [
      {"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}})");
  }
  // Builds the scene from text without writing it to disk; the name passed here is the one a
  // ContentError from the scene reports. Assets named inside the scene are still read from the
  // temporary folder, so they must be written first. The scene is returned not yet started.
  std::unique_ptr<Scene> buildScene(const std::string& sceneJson) {
    SceneLoader loader{registry, assets, content.path()};
    return loader.build(nlohmann::json::parse(sceneJson), "scenes/test.json",
                        {&registry, &time, &log, nullptr}, 0);
  }
};

// One row of the table: an asset that must be refused and the error it must give.
struct BrokenAsset {
  const char* type;
  // Only the value of "fields"; the loop wraps it, together with the type, into a whole asset
  // file.
  const char* fields;
  // A JSON pointer from the root of the file, with list positions counted from 0:
  // "/fields/tracks/0/keys/1/time" is the time of the first track's second key.
  const char* pointer;
  // A part of the message is enough, so a row can leave out the wording around it or the "found"
  // part.
  const char* expected;
};

TEST_F(AnimationAssetsTest, BrokenFilesNameTheFileThePointerAndWhatWasExpected) {
  // Several rows sit on a limit. Two keys both at 0.5 show that times must rise strictly. The
  // default 18446744073709551615 is 2^64 - 1, too big even for a signed 64-bit integer, and must
  // be reported unchanged instead of wrapping round. -1e39 fits a double but lies beyond a float's
  // range of about 3.4e38.
  const std::vector<BrokenAsset> cases = {
      {"AnimationClip", R"({"length": 0})", "/fields/length", "a length above 0"},
      {"AnimationClip",
       R"({"length": 1, "tracks": [{"path": "Arm", "property": "colour", "keys": [{"time": 0}]}]})",
       "/fields/tracks/0/property", "position, rotation or scale, found \"colour\""},
      {"AnimationClip",
       R"({"length": 1, "tracks": [{"path": "/Arm", "property": "scale", "keys": [{"time": 0}]}]})",
       "/fields/tracks/0/path", "the path of an object below"},
      {"AnimationClip", R"({"length": 1, "tracks": [{"path": "Arm", "property": "scale", "keys": []}]})",
       "/fields/tracks/0/keys", "at least one key"},
      {"AnimationClip",
       R"({"length": 1, "tracks": [{"path": "Arm", "property": "scale", "keys": [{"time": 0.5}, {"time": 0.5}]}]})",
       "/fields/tracks/0/keys/1/time", "a time after the previous key's"},
      {"AnimationClip",
       R"({"length": 1, "tracks": [{"path": "Arm", "property": "scale", "keys": [{"time": 2}]}]})",
       "/fields/tracks/0/keys/0/time", "a time from 0 to the clip's length"},
      {"AnimationClip", R"({"length": 1, "tracks": [{"path": "A", "property": "scale", "keys": [{"time": 0}]},
                                                    {"path": "A", "property": "scale", "keys": [{"time": 0}]}]})",
       "/fields/tracks/1", "already moves scale of \"A\""},
      {"AnimationClip",
       R"({"length": 1, "tracks": [{"path": "A", "property": "scale", "keys": [{"time": 0, "value": 3}]}]})",
       "/fields/tracks/0/keys/0/value", "an array of 3 numbers"},
      {"AnimatorController", R"({"states": []})", "/fields/states", "at least one state"},
      {"AnimatorController", R"({"states": [{"name": "A"}, {"name": "A"}]})", "/fields/states/1/name",
       "a name no other state has"},
      {"AnimatorController", R"({"states": [{"name": "any"}]})", "/fields/states/0/name",
       "other than \"\" and \"any\""},
      {"AnimatorController", R"({"states": [{"name": "A", "speed": 2}]})", "/fields/states/0/speed",
       "a known field"},
      {"AnimatorController", R"({"states": [{"name": "A", "clip": "assets/clips/none.json"}]})",
       "/fields/states/0/clip", "an existing asset file"},
      {"AnimatorController", R"({"start": "B", "states": [{"name": "A"}]})", "/fields/start",
       "a state of the controller (A), found \"B\""},
      {"AnimatorController",
       R"({"parameters": [{"name": "p", "type": "double"}], "states": [{"name": "A"}]})",
       "/fields/parameters/0/type", "bool, trigger, integer or float"},
      {"AnimatorController",
       R"({"parameters": [{"name": "p", "type": "bool", "default": 1}], "states": [{"name": "A"}]})",
       "/fields/parameters/0/default", "true or false for a bool, found 1"},
      {"AnimatorController",
       R"({"parameters": [{"name": "p", "type": "integer", "default": 1.5}], "states": [{"name": "A"}]})",
       "/fields/parameters/0/default", "a 32-bit integer"},
      {"AnimatorController",
       R"({"parameters": [{"name": "p", "type": "integer", "default": 18446744073709551615}], "states": [{"name": "A"}]})",
       "/fields/parameters/0/default", "a 32-bit integer, found 18446744073709551615"},
      {"AnimatorController",
       R"({"parameters": [{"name": "p", "type": "float", "default": -1e39}], "states": [{"name": "A"}]})",
       "/fields/parameters/0/default", "a number a float can hold, found -1e+39"},
      {"AnimatorController",
       R"({"parameters": [{"name": "p", "type": "bool"}, {"name": "p", "type": "float"}], "states": [{"name": "A"}]})",
       "/fields/parameters/1/name", "a name no other parameter has"},
      {"AnimatorController",
       R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
       "/fields/transitions/0/to", "a state of the controller (A), found \"B\""},
      {"AnimatorController",
       R"({"states": [{"name": "A"}], "transitions": [{"from": "C", "to": "A", "exitTime": 1}]})",
       "/fields/transitions/0/from", "found \"C\""},
      {"AnimatorController", R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
       "/fields/transitions/0", "conditions or an exit time"},
      {"AnimatorController",
       R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": 1}]})",
       "/fields/transitions/0/exitTime", "which plays no clip"},
      {"AnimatorController",
       R"({"states": [{"name": "A", "clip": "assets/clips/ok.json"}], "transitions": [{"from": "any", "to": "A", "exitTime": 1}]})",
       "/fields/transitions/0/exitTime", "no exit time on a transition from any state"},
      {"AnimatorController",
       R"({"states": [{"name": "A", "clip": "assets/clips/ok.json"}], "transitions": [{"from": "A", "to": "A", "exitTime": 1, "blend": -1}]})",
       "/fields/transitions/0/blend", "0 or more seconds"},
      {"AnimatorController", R"({"parameters": [{"name": "p", "type": "bool"}], "states": [{"name": "A"}],
         "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "q", "test": "true"}]}]})",
       "/fields/transitions/0/conditions/0/parameter", "a parameter of the controller (p), found \"q\""},
      {"AnimatorController", R"({"parameters": [{"name": "p", "type": "bool"}], "states": [{"name": "A"}],
         "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "p", "test": "greater"}]}]})",
       "/fields/transitions/0/conditions/0/test", "true or false for bool p"},
      {"AnimatorController", R"({"parameters": [{"name": "p", "type": "trigger"}], "states": [{"name": "A"}],
         "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "p", "test": "true"}]}]})",
       "/fields/transitions/0/conditions/0/test", "set for trigger p"},
      {"AnimatorController", R"({"parameters": [{"name": "p", "type": "float"}], "states": [{"name": "A"}],
         "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "p", "test": "set"}]}]})",
       "/fields/transitions/0/conditions/0/test", "greater, less, equal or notEqual for float p"},
      {"AnimatorController", R"({"parameters": [{"name": "p", "type": "integer"}], "states": [{"name": "A"}],
         "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "p", "test": "equal", "value": 1.5}]}]})",
       "/fields/transitions/0/conditions/0/value", "a whole number for integer p"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const BrokenAsset& c = cases[i];
    // Puts the row's JSON into any failure message, since all rows fail at the same few lines.
    SCOPED_TRACE(c.fields);
    // Each row gets a file of its own, numbered like the row, so the file check further down can
    // tell the rows apart: the first row is written to broken0.json.
    const std::string path = "assets/broken" + std::to_string(i) + ".json";
    // The first row becomes {"type": "AnimationClip", "fields": {"length": 0}}.
    writeAsset(path, std::string(R"({"type": ")") + c.type + R"(", "fields": )" + c.fields + "}");
    try {
      // The file is loaded as the very type it declares, so a refusal has to come from its fields
      // and not from a type mismatch.
      assets.load(path, *registry.findAsset(c.type));
      // Reached only if nothing was thrown. It records the failure without leaving the test, so
      // the remaining rows still run.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      // For an asset the error gives the full path on disk, unlike the scene errors below, which
      // give the name handed to the loader.
      EXPECT_EQ(e.file(), (content.path() / path).string());
      // Compared in full, while the expectation is only searched for a part: the place must be
      // exact, but the wording may say more.
      EXPECT_EQ(e.pointer(), c.pointer);
      EXPECT_THAT(e.expected(), HasSubstr(c.expected));
    }
  }
}

TEST_F(AnimationAssetsTest, ASceneNamesTheControllerAndScriptsReadTheStateAndCallOperations) {
  // The controller names no "start", so it begins in the first state listed, "Shut". Only that
  // state has a clip; the other two are valid without one because no transition here uses an exit
  // time.
  writeAsset("assets/door.json", R"({"type": "AnimatorController", "fields": {
    "parameters": [{"name": "open", "type": "bool"}, {"name": "slam", "type": "trigger"}],
    "states": [{"name": "Shut", "clip": "assets/clips/ok.json"}, {"name": "Open"}, {"name": "Slammed"}],
    "transitions": [{"from": "Shut", "to": "Open", "conditions": [{"parameter": "open", "test": "true"}]},
                    {"from": "any", "to": "Slammed", "conditions": [{"parameter": "slam", "test": "set"}]}]}})");
  auto built = buildScene(R"({"objects": [{"name": "Door", "children": [{"name": "Arm"}],
    "components": [{"type": "Animator", "fields": {"controller": "assets/door.json"}}]}]})");
  built->start();
  auto* animator = built->findFirst<Animator>(true);
  ASSERT_NE(animator, nullptr);
  const TypeInfo& type = *registry.find<Animator>();
  // Reads the state by its registered name through a Component pointer, the way code that doesn't
  // know the Animator class would.
  EXPECT_EQ(type.findField("state")->inspect(static_cast<const Component*>(animator)).plain, "Shut");

  // Operations take their parameter as an Argument whose kind says which member counts. The same
  // one serves every call below, with only the string changed.
  Argument name;
  name.kind = Argument::Kind::string;
  name.string = "open";
  type.findOperation("SetBoolTrue")->invoke(*animator, name);
  EXPECT_TRUE(animator->getBool("open"));
  type.findOperation("SetBoolFalse")->invoke(*animator, name);
  EXPECT_FALSE(animator->getBool("open"));
  name.string = "slam";
  type.findOperation("SetTrigger")->invoke(*animator, name);
  // No frame runs between the calls, so no transition can fire and use up the trigger before it is
  // read. getBool() reads triggers as well as bools.
  EXPECT_TRUE(animator->getBool("slam"));
  type.findOperation("ResetTrigger")->invoke(*animator, name);
  EXPECT_FALSE(animator->getBool("slam"));
  // Still 0 because the scene was started but no frame has passed.
  EXPECT_EQ(type.findField("stateTime")->inspect(static_cast<const Component*>(animator)).plain, 0.0f);
}

TEST_F(AnimationAssetsTest, ASceneWhoseAnimatorLacksAnObjectOfItsTracksDoesNotLoad) {
  // Valid by itself: the clip's track asks for "Arm", and only the scene can show whether such an
  // object exists.
  writeAsset("assets/arm.json", R"({"type": "AnimatorController", "fields": {
    "states": [{"name": "Still", "clip": "assets/clips/ok.json"}]}})");
  try {
    // "Arm" does exist here, but under "Frame", so its path from the Animator's object is
    // "Frame/Arm". A track's path is followed from that object and not searched for by name at any
    // depth. The error must come while building, before anything is started.
    buildScene(
        R"({"objects": [{"name": "Crane", "children": [{"name": "Frame", "children": [{"name": "Arm"}]}],
      "components": [{"type": "Animator", "fields": {"controller": "assets/arm.json"}}]}]})");
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), "scenes/test.json");
    // The error points at the scene's reference to the controller and not into the controller or
    // clip file, as both of those are well formed.
    EXPECT_EQ(e.pointer(), "/objects/0/components/0/fields/controller");
    EXPECT_THAT(e.expected(), HasSubstr("below /Crane, found no object \"Arm\""));
  }
}

// The file named is a valid AnimationClip, so nothing but its type can be the reason for refusing
// it.
TEST_F(AnimationAssetsTest, AControllerOfAnotherTypeIsRefusedByTheScene) {
  try {
    buildScene(
        R"({"objects": [{"name": "Door", "components": [{"type": "Animator", "fields": {"controller": "assets/clips/ok.json"}}]}]})");
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& e) {
    // Here the pointer leads to the asset's own "type" entry, unlike the missing-object case
    // above, which is reported at the scene's field.
    EXPECT_EQ(e.pointer(), "/type");
    EXPECT_THAT(e.expected(), HasSubstr("\"AnimatorController\""));
  }
}

}  // namespace
}  // namespace animtest

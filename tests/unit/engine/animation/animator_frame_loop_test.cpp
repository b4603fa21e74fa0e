/*
 * Runs an Animator inside the whole application, from files on disk to the pose of an object, to
 * show that clips advance by scaled game time. The fixture writes a build list, a clip, a
 * controller and a scene, then starts the application and runs the frame that loads the scene. The
 * test sets the trigger, counts frames and compares the bar's rotation with the angle worked out
 * for that many frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"

namespace animtest {
namespace {

using namespace engine;

// The engine's own types and frame loop, headless at 1/60 s a frame: a gate
// whose bar swings up over a second of game time once "open" is set.
class AnimatorFrameLoopTest : public ::testing::Test {
 protected:
  // All content must be on disk and the engine's types registered before the application starts,
  // as the scene and its assets are read from there.
  AnimatorFrameLoopTest() {
    content.write("build.json", R"({"scenes": ["scenes/gate.json"]})");
    content.write("assets/animation/bar_up.json",
                  R"({"type": "AnimationClip", "fields": {"length": 1, "tracks": [
      {"path": "Bar", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 90]}]}]}})");
    content.write("assets/animation/gate.json", R"({"type": "AnimatorController", "fields": {
      "parameters": [{"name": "open", "type": "trigger"}],
      "states": [{"name": "Shut"}, {"name": "Up", "clip": "assets/animation/bar_up.json"}],
      "transitions": [{"from": "Shut", "to": "Up", "conditions": [{"parameter": "open", "test": "set"}]}]}})");
    content.write("scenes/gate.json", R"({"objects": [{"name": "Gate", "children": [{"name": "Bar"}],
      "components": [{"type": "Animator", "fields": {"controller": "assets/animation/gate.json"}}]}]})");
    registerEngineTypes(registry);
    log.setConsoleLevel(LogLevel::error);
    app = std::make_unique<Application>(registry, log, platform,
                                        ApplicationSettings{content.path(), data.path()});
    app->start();
    app->runFrame();  // loads the scene
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) app->runFrame();
  }

  // The application is declared last so that it is destroyed first, while the folders, registry,
  // log and platform it was given still exist.
  TemporaryFolder content;
  TemporaryFolder data;
  Registry registry;
  Log log;
  HeadlessPlatform platform{log};
  std::unique_ptr<Application> app;
};

TEST_F(AnimatorFrameLoopTest, ThePoseFollowsScaledGameTime) {
  Animator* animator = app->activeScene()->findFirst<Animator>();
  ASSERT_NE(animator, nullptr);
  Object& bar = *app->activeScene()->findByPath("/Gate/Bar");
  frames(2);
  animator->setTrigger("open");
  frames(30);  // the transition's frame starts the clip at 0, then 29/60 s
  EXPECT_EQ(animator->currentState(), "Up");
  // The clip turns 90 degrees in 60 frames, which is 1.5 degrees a frame: 29 frames give 43.5
  // degrees.
  EXPECT_LT(angleBetween(bar.rotation(), quatFromEuler({0, 0, 29 * 1.5f})), 0.01f);
  app->setTimeScale(0.5f);
  // At half speed 20 frames count as 10, so the total is 39 frames, or 58.5 degrees.
  frames(20);  // 10/60 s more
  EXPECT_LT(angleBetween(bar.rotation(), quatFromEuler({0, 0, 39 * 1.5f})), 0.01f);
  app->setTimeScale(1);
  // 39 + 60 frames run past the clip's 60. It must hold its last key at 90 degrees, neither
  // looping nor overshooting, and the animator then reports idle.
  frames(60);
  EXPECT_LT(angleBetween(bar.rotation(), quatFromEuler({0, 0, 90})), 0.01f);
  EXPECT_TRUE(animator->idle());
}

}  // namespace
}  // namespace animtest

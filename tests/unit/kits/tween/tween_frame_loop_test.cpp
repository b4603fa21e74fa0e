/*
 * Runs the tween player inside an application, frame by frame, to check where its step falls among
 * the other stages of a frame. A recorder reads the crane's scale at render time, so its list
 * shows whether the tween or the game wrote last. Further cases cover the player's place in the
 * application, the change to another scene, and a component that plays its object's scale when
 * shown. Each test calls startApp before it uses app or the active scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kits/tween/pop_in.h"
#include "kits/tween/tween_player.h"
#include "tests/unit/engine/runtime/app_fixture.h"

namespace tweentest {
namespace {

using namespace engine;
using kits::Easing;
using kits::TweenPlayer;
using kits::TweenSettings;

// Notes the crane's scale as the renderer would see it.
class ScaleAtRender : public FrameSystem {
 public:
  // The rendered scene has to contain /Crane, because the lookup result is dereferenced directly.
  void render(Scene& scene) override { seen.push_back(scene.findByPath("/Crane")->localScale().x); }
  std::vector<float> seen;
};

class TweenFrameLoopTest : public runtimetest::AppTest {
 protected:
  // Just under that many frames of 1/60 s, so summed frame times surely reach it.
  static TweenSettings linearOver(int frames) {
    TweenSettings settings;
    // For 4 frames this is 3.99 / 60 s: the third frame reaches 3 / 3.99, about 0.752, and the
    // fourth passes the end. The tests' tolerance of 0.005 covers that small lead.
    settings.duration = (static_cast<float>(frames) - 0.01f) / 60;
    settings.easing = Easing::Linear;
    return settings;
  }
};

TEST_F(TweenFrameLoopTest, TheApplicationHasOnePlayerAddedOnFirstUse) {
  startApp();
  // Looking the player up does not create it; the first call of of() does, and later calls return
  // that same player.
  EXPECT_EQ(app->findFrameSystem<TweenPlayer>(), nullptr);
  TweenPlayer& player = TweenPlayer::of(*app);
  EXPECT_EQ(&TweenPlayer::of(*app), &player);
  EXPECT_EQ(app->findFrameSystem<TweenPlayer>(), &player);
}

TEST_F(TweenFrameLoopTest, TheTweenedValueIsWhatRendersAfterTheGamesLateFrame) {
  ScaleAtRender render;
  startApp();
  TweenPlayer& player = TweenPlayer::of(*app);
  app->addFrameSystem(render);  // added after the player, though it still draws after every tween step
  // The game's late frame sets the crane's scale every frame.
  runtimetest::Probe::hook = [](runtimetest::Probe& p, const std::string& event) {
    if (p.label == "crane" && event == "late frame") p.object().setLocalScale(Vec3(5));
  };
  int done = 0;
  TweenSettings settings = linearOver(4);
  settings.done = [&] { ++done; };
  player.playScale(*app->activeScene()->findByPath("/Crane"), Vec3(0), Vec3(1), settings);
  for (int i = 0; i < 5; ++i) app->runFrame();
  ASSERT_EQ(render.seen.size(), 5u);
  EXPECT_NEAR(render.seen[0], 0.25f, 0.005f);
  EXPECT_NEAR(render.seen[1], 0.5f, 0.005f);
  EXPECT_NEAR(render.seen[2], 0.75f, 0.005f);
  EXPECT_FLOAT_EQ(render.seen[3], 1);
  EXPECT_FLOAT_EQ(render.seen[4], 5) << "once ended the game's value shows";
  EXPECT_EQ(done, 1);
  // The recorder lives on this test's stack, so the application has to let go of it before the
  // body ends.
  app->removeFrameSystem(render);
}

TEST_F(TweenFrameLoopTest, ASceneChangeEndsTheOldScenesTweensQuietly) {
  startApp();
  TweenPlayer& player = TweenPlayer::of(*app);
  int done = 0;
  TweenSettings settings = linearOver(6);
  settings.done = [&] { ++done; };
  player.playScale(*app->activeScene()->findByPath("/Crane/Hook"), Vec3(2), settings);
  app->runFrame();
  ASSERT_TRUE(app->loadScene(1));
  app->runFrame();
  EXPECT_EQ(player.runningCount(), 0);
  // Eight more frames outlast the six-frame tween, so a callback that was merely late would show
  // up here.
  for (int i = 0; i < 8; ++i) app->runFrame();
  EXPECT_EQ(done, 0);

  // The player follows the new scene.
  player.playScale(*app->activeScene()->findByPath("/Gate"), Vec3(2), settings);
  for (int i = 0; i < 6; ++i) app->runFrame();
  EXPECT_EQ(app->activeScene()->findByPath("/Gate")->localScale(), Vec3(2));
  EXPECT_EQ(done, 1);
}

TEST_F(TweenFrameLoopTest, APopInGrowsPastItsScaleAndSettlesEachTimeItIsShown) {
  startApp();
  Object& crane = *app->activeScene()->findByPath("/Crane");
  // Set before the component is added, because PopIn puts the scale to 0 at once and grows the
  // object back to the scale it had.
  crane.setLocalScale(Vec3(2));
  auto& pop = crane.addComponent<kits::PopIn>();
  EXPECT_EQ(crane.localScale(), Vec3(0)) << "hidden until it grows";
  EXPECT_TRUE(pop.popping());
  float largest = 0;
  for (int i = 0; i < 20; ++i) {
    app->runFrame();
    largest = std::max(largest, crane.localScale().x);
  }
  EXPECT_GT(largest, 2.1f);
  EXPECT_EQ(crane.localScale(), Vec3(2));
  EXPECT_FALSE(pop.popping());

  // Becoming active again restarts the pop from nothing, so after one frame the scale lies
  // strictly between 0 and 2.
  crane.setActive(false);
  crane.setActive(true);
  app->runFrame();
  EXPECT_GT(crane.localScale().x, 0);
  EXPECT_LT(crane.localScale().x, 2) << "shown again, it grows again";
  crane.setActive(false);
  EXPECT_EQ(crane.localScale(), Vec3(2)) << "hidden mid-way, it keeps its full scale";
}

}  // namespace
}  // namespace tweentest

/*
 * Steps a TweenPlayer by hand through frames of known length and checks the values it writes, the
 * callbacks it makes and the tweens it still counts as running. Time flows from the fixture's
 * clock into the player, which writes to objects and images in a live scene; destroys are carried
 * out after that step. Most expected numbers are plain fractions, since linear easing makes
 * progress equal elapsed time over duration. One shared counter tells how many tweens ran to their
 * end. Two tests use a player of their own to watch the pool grow.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_types.h"
#include "kits/tween/tween_player.h"

namespace tweentest {
namespace {

using namespace engine;
using kits::Easing;
using kits::TweenHandle;
using kits::TweenPlayer;
using kits::TweenSettings;
using kits::TweenStop;

// A live scene with a box, and a player stepped by hand the way the frame
// loop steps it: the tween step, then the frame's deferred destroys.
class TweenTest : public ::testing::Test {
 protected:
  // Eight frames make one second, so after frames(4) a linear(1) tween is exactly half way.
  static constexpr float kFrame = 0.125f;  // exact in binary, so tweens land on known frames

  // The member initialisers have already run here, so the box exists before the scene starts.
  TweenTest() {
    registerInterfaceTypes(registry);
    log.setConsoleLevel(LogLevel::error);
    scene.start();
  }

  // The order matters: an object destroyed before the call is still there for the player's step
  // and goes only in the flush after it. Both clocks are set anew each time, so a change of
  // timeScale takes effect from the next frame. A count of 0 does nothing.
  void frames(int count = 1) {
    for (int i = 0; i < count; ++i) {
      time.unscaledFrameTime = kFrame;
      time.frameTime = kFrame * time.timeScale;
      player.advance(time);
      scene.flushDestroys();
    }
  }

  static TweenSettings linear(float duration, float delay = 0) {
    TweenSettings settings;
    settings.duration = duration;
    settings.delay = delay;
    settings.easing = Easing::Linear;
    return settings;
  }
  // Takes the settings by value and returns the copy, so calls wrap neatly around linear(). The
  // callback captures this and must not outlive the fixture. It replaces a done callback already
  // set.
  TweenSettings counted(TweenSettings settings) {
    settings.done = [this] { ++calls; };
    return settings;
  }

  Registry registry;
  Time time;
  Log log;
  // The scene is given pointers to the registry, clock and log, so those three are declared above
  // it: members are built in this order and destroyed in reverse.
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
  TweenPlayer player;
  Object& box = scene.createObject("Box");
  int calls = 0;
};

TEST_F(TweenTest, EachValueMovesWithItsEasingAndEndsExactlyOnItsEnd) {
  Image& image = box.addComponent<Image>();
  // Gives the tint below a known start, as that call passes only an end value. The position set
  // next serves the same purpose.
  image.setColor({0, 0, 0, 0});
  box.setLocalPosition(Vec3(2, 0, 0));
  player.playPosition(box, Vec3(4, 6, -2), linear(1));
  player.playScale(box, Vec3(0), Vec3(1, 2, 3), linear(1));
  player.playRotation(box, quatFromEuler(Vec3(0, 90, 0)), linear(1));
  player.playTint(image, Color{1, 0.5f, 0.25f, 1}, linear(1));

  frames(4);
  // Half way from (2, 0, 0) to (4, 6, -2).
  EXPECT_NEAR(glm::distance(box.localPosition(), Vec3(3, 3, -1)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(box.localScale(), Vec3(0.5f, 1, 1.5f)), 0, 1e-5f);
  EXPECT_NEAR(angleBetween(box.localRotation(), quatFromEuler(Vec3(0, 45, 0))), 0, 0.01f) << "slerped";
  EXPECT_NEAR(image.color().g, 0.25f, 1e-5f);
  EXPECT_EQ(player.runningCount(), 4);

  frames(4);
  EXPECT_EQ(box.localPosition(), Vec3(4, 6, -2));
  EXPECT_EQ(box.localScale(), Vec3(1, 2, 3));
  // Rotations are compared by the angle between them, with a tolerance, instead of component by
  // component.
  EXPECT_NEAR(angleBetween(box.localRotation(), quatFromEuler(Vec3(0, 90, 0))), 0, 0.01f);
  EXPECT_EQ(image.color(), (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(player.runningCount(), 0);

  box.setLocalScale(Vec3(7));
  frames(2);
  EXPECT_EQ(box.localScale(), Vec3(7)) << "an ended tween leaves the value to the game";
}

TEST_F(TweenTest, BackOutOvershootsAScaleButATintStaysWithinRange) {
  Image& image = box.addComponent<Image>();
  TweenSettings pop;  // the default: back out
  pop.duration = 1;
  player.playScale(box, Vec3(0), Vec3(1), pop);
  player.playTint(image, Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, pop);
  frames(4);
  // Half way through, the back-out curve stands at about 1.0877, so the scale is past 1.05 while
  // the tint, driven by the same progress, is held at 1.
  EXPECT_GT(box.localScale().x, 1.05f) << "a panel pops past its size";
  EXPECT_EQ(image.color(), (Color{1, 1, 1, 1})) << "colours are clamped to [0, 1]";
}

TEST_F(TweenTest, DoneIsCalledOnceAfterTheEndValueIsSet) {
  std::vector<float> seen;
  TweenSettings settings = linear(0.5f);
  // Records the scale at the moment of the call, so the single 4 expected below proves two things:
  // the end value was written first, and the callback came once.
  settings.done = [&] { seen.push_back(box.localScale().x); };
  player.playScale(box, Vec3(4), settings);
  frames(3);
  EXPECT_TRUE(seen.empty());
  // 0.5 s is four frames. The first of these five ends the tween and the other four would expose a
  // repeated call.
  frames(5);
  EXPECT_EQ(seen, std::vector<float>{4.0f});
}

// Duration 0 or less: the end value and the callback come in the first step
// after the delay.
struct InstantCase {
  const char* name;
  float duration;
  float delay;
  int framesBeforeEnd;
};

class InstantTweenTest : public TweenTest, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(InstantTweenTest, EndsInTheFirstStepAfterItsDelay) {
  const InstantCase& c = GetParam();
  player.playPosition(box, Vec3(5), counted(linear(c.duration, c.delay)));
  frames(c.framesBeforeEnd);
  // With no frames before the end this checks that the play call itself moves nothing and calls
  // nothing, even for a duration of 0 or less. With a delay of 0.25 s, one frame reaches only
  // 0.125 s, and the second ends the tween.
  EXPECT_EQ(box.localPosition(), Vec3(0));
  EXPECT_EQ(calls, 0);
  frames(1);
  EXPECT_EQ(box.localPosition(), Vec3(5));
  EXPECT_EQ(calls, 1);
  frames(3);
  EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Durations, InstantTweenTest,
                         ::testing::Values(InstantCase{"zero", 0, 0, 0}, InstantCase{"negative", -1, 0, 0},
                                           InstantCase{"zero_after_delay", 0, 0.25f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, DelayHoldsTheStartValueAndItsRemainderCounts) {
  player.playScale(box, Vec3(0), Vec3(1), linear(0.5f, 0.1875f));
  EXPECT_EQ(box.localScale(), Vec3(0)) << "a given start value is set at once";
  frames(1);
  EXPECT_EQ(box.localScale(), Vec3(0));
  frames(1);  // 0.0625 s past the delay
  // Two frames give 0.25 s, less the delay of 0.1875 s leaves 0.0625 s, and 0.0625 / 0.5 is 0.125.
  // Starting the tween from zero at this step would lose that part.
  EXPECT_FLOAT_EQ(box.localScale().x, 0.125f);
}

TEST_F(TweenTest, WithoutAStartValueItStartsFromTheValueWhenTheDelayEnds) {
  player.playPosition(box, Vec3(10, 0, 0), linear(0.5f, 0.25f));
  frames(1);
  box.setLocalPosition(Vec3(6, 0, 0));  // moved by the game during the delay
  // This frame uses up the delay exactly with nothing left over, so the start is taken as 6 and
  // the box has not moved yet.
  frames(1);
  EXPECT_EQ(box.localPosition(), Vec3(6, 0, 0));
  frames(2);
  // Half way from 6 to 10. A start taken at the play call would have given 5.
  EXPECT_FLOAT_EQ(box.localPosition().x, 8);
}

TEST_F(TweenTest, AtTimeScaleZeroAScaledTweenStandsStillAndAnUnscaledOneGoesOn) {
  Object& menu = scene.createObject("Menu");
  TweenSettings realTime = linear(1);
  realTime.unscaled = true;
  player.playScale(box, Vec3(0), Vec3(1), linear(1));
  player.playScale(menu, Vec3(0), Vec3(1), realTime);
  player.playPosition(box, Vec3(1), linear(0.25f, 0.125f));  // its delay stands still too
  time.timeScale = 0;
  // The unscaled clock still runs 0.5 s here, while frameTime is 0.
  frames(4);
  EXPECT_EQ(box.localScale(), Vec3(0));
  EXPECT_EQ(box.localPosition(), Vec3(0));
  EXPECT_FLOAT_EQ(menu.localScale().x, 0.5f);

  time.timeScale = 0.5f;
  frames(2);
  // Two frames at half speed add 2 * 0.0625 s for the box and 2 * 0.125 s for the menu, which goes
  // on from 0.5.
  EXPECT_FLOAT_EQ(box.localScale().x, 0.125f);
  EXPECT_FLOAT_EQ(menu.localScale().x, 0.75f);
}

TEST_F(TweenTest, StopHoldsOrJumpsToTheEndWithoutTheCallback) {
  Object& other = scene.createObject("Other");
  const TweenHandle held = player.playScale(box, Vec3(0), Vec3(2), counted(linear(1)));
  const TweenHandle jumped = player.playPosition(other, Vec3(0), Vec3(4), counted(linear(1)));
  frames(4);
  EXPECT_TRUE(player.stop(held));
  EXPECT_TRUE(player.stop(jumped, TweenStop::JumpToEnd));
  EXPECT_FALSE(player.stop(held)) << "already ended";
  EXPECT_FALSE(player.running(held));
  // Long enough for both tweens to have finished had they kept running: the first must stay at 1,
  // half way to 2, and neither may call back.
  frames(8);
  EXPECT_FLOAT_EQ(box.localScale().x, 1);
  EXPECT_EQ(other.localPosition(), Vec3(4));
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, StoppingAllOfAnObjectTakesItsTintsAndLeavesOtherObjects) {
  Object& other = scene.createObject("Other");
  Image& image = box.addComponent<Image>();
  player.playScale(box, Vec3(2), counted(linear(1)));
  // Delayed by four frames, so the stop after two frames catches this tint before it has begun.
  player.playTint(image, Color{0, 0, 0, 1}, counted(linear(1, 0.5f)));
  player.playScale(other, Vec3(2), counted(linear(1)));
  // The tint is played on the image but counted under the object that owns it.
  EXPECT_EQ(player.countOf(box), 2);
  frames(2);
  EXPECT_EQ(player.stopAllOf(box, TweenStop::JumpToEnd), 2);
  EXPECT_EQ(box.localScale(), Vec3(2));
  EXPECT_EQ(image.color(), (Color{0, 0, 0, 1})) << "jumps to the end even from within its delay";
  EXPECT_EQ(player.countOf(box), 0);
  EXPECT_EQ(player.countOf(other), 1);
  frames(6);
  EXPECT_EQ(other.localScale(), Vec3(2));
  // The one call comes from the other object's tween, which ends on its eighth frame; jumping to
  // the end made none.
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ANewTweenOnTheSameValueReplacesTheOldFromWhereItIs) {
  const TweenHandle first = player.playScale(box, Vec3(0), Vec3(2), counted(linear(1)));
  player.playPosition(box, Vec3(3), linear(1));  // another value of the same object runs on
  frames(4);
  // No start value is passed, so it sets off from the 1 the first tween had reached. It has no
  // counting callback either, which leaves the first tween as the only one that could raise calls.
  const TweenHandle second = player.playScale(box, Vec3(0), linear(1));
  EXPECT_FALSE(player.running(first));
  EXPECT_TRUE(player.running(second));
  EXPECT_EQ(player.runningCount(), 2);
  frames(4);
  EXPECT_FLOAT_EQ(box.localScale().x, 0.5f) << "from 1 (where the first left it) half way to 0";
  EXPECT_FLOAT_EQ(box.localPosition().x, 3);
  frames(4);
  EXPECT_EQ(box.localScale(), Vec3(0));
  EXPECT_EQ(calls, 0) << "the replaced tween never calls back";
}

TEST_F(TweenTest, AHandleOfAnEndedTweenDoesNotReachTheTweenReusingItsSlot) {
  const TweenHandle old = player.playScale(box, Vec3(2), linear(0));
  frames(1);
  const TweenHandle reused = player.playScale(box, Vec3(5), linear(1));
  // The checks below mean something only if the slot really was reused: the slot number is then
  // equal, and the player still has to tell the two handles apart.
  ASSERT_EQ(reused.slot, old.slot);
  EXPECT_FALSE(player.stop(old));
  EXPECT_TRUE(player.running(reused));
  EXPECT_FALSE(player.running(TweenHandle{})) << "a default handle names no tween";
}

TEST_F(TweenTest, ADestroyedObjectEndsItsTweensQuietly) {
  Object& parent = scene.createObject("Panel");
  Object& child = scene.createObject("Label", &parent);
  Image& image = child.addComponent<Image>();
  const TweenHandle scale = player.playScale(parent, Vec3(0), Vec3(1), counted(linear(1)));
  const TweenHandle tint = player.playTint(image, Color{0, 0, 0, 0}, counted(linear(1)));
  player.playScale(box, Vec3(2), counted(linear(1)));
  frames(2);
  // Destroying the panel takes its child and the child's image along, so one call has to end both
  // a scale tween and a tint.
  parent.destroy();
  frames(1);  // the step sees the object still there, the end of the frame frees it
  EXPECT_FALSE(player.running(scale));
  EXPECT_FALSE(player.running(tint));
  EXPECT_EQ(player.runningCount(), 1);
  frames(8);
  EXPECT_EQ(calls, 1) << "only the box's tween called back";
}

// Destroys another object from its destroyed callback: that object goes in
// the same end of frame, after the frame's tween step has run.
class TakesAlong : public Component {
 public:
  // Not owned. It has to be set before this component's object is destroyed, since the callback
  // dereferences it.
  Object* other = nullptr;

 protected:
  void onDestroyed() override { other->destroy(); }
};

TEST_F(TweenTest, AnObjectDestroyedAtTheEndOfTheFrameAfterTheTweenStepIsDroppedToo) {
  Object& crate = scene.createObject("Crate");
  box.addComponent<TakesAlong>().other = &crate;
  const TweenHandle tween = player.playPosition(crate, Vec3(3), counted(linear(1)));
  frames(1);
  box.destroy();
  // Flushes without a player step in between, so the crate's tween has to be dropped during the
  // flush itself and not on the next advance.
  scene.flushDestroys();
  EXPECT_FALSE(player.running(tween));
  frames(8);
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, ATintEndsWithItsVisualWhileTheObjectsOtherTweensRunOn) {
  Image& image = box.addComponent<Image>();
  player.playTint(image, Color{0, 0, 0, 0}, counted(linear(1)));
  player.playScale(box, Vec3(2), counted(linear(1)));
  // Destroys the component alone. The box lives on, so its scale tween finishes and makes the
  // single call.
  image.destroy();
  frames(8);
  EXPECT_EQ(box.localScale(), Vec3(2));
  EXPECT_EQ(calls, 1);
}

// The callback's first tween reuses the slot just freed, its second takes a
// new one further on: neither moves before the next step.
TEST_F(TweenTest, TweensStartedByACallbackMoveFromTheNextStep) {
  Object& other = scene.createObject("Other");
  TweenSettings out = linear(0.25f);
  // Starts tweens while the player is still inside its own step, which can reuse or add slots
  // during the walk over them.
  out.done = [&] {
    player.playScale(box, Vec3(0), counted(linear(0.25f)));
    player.playPosition(other, Vec3(0), Vec3(4), counted(linear(0.25f)));
  };
  player.playScale(box, Vec3(1), Vec3(2), out);
  frames(2);
  // The second frame ended the first tween and ran the callback. Had the new tweens also moved in
  // that step, the box would already be at 1 and the other object at 2.
  EXPECT_EQ(box.localScale(), Vec3(2));
  EXPECT_EQ(other.localPosition(), Vec3(0));
  EXPECT_EQ(player.runningCount(), 2);
  frames(1);
  EXPECT_FLOAT_EQ(box.localScale().x, 1);
  EXPECT_FLOAT_EQ(other.localPosition().x, 2);
  frames(1);
  EXPECT_EQ(box.localScale(), Vec3(0));
  EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, MoreTweensThanTheCapacityGrowThePool) {
  TweenPlayer small(2);
  std::vector<Object*> objects;
  for (int i = 0; i < 5; ++i) objects.push_back(&scene.createObject("O" + std::to_string(i)));
  for (Object* o : objects) small.playScale(*o, Vec3(3), linear(0.25f));
  EXPECT_EQ(small.runningCount(), 5);
  EXPECT_GE(small.capacity(), 5u);
  for (int i = 0; i < 2; ++i) {
    // frames() steps the fixture's player, so this one is driven directly. Nothing is destroyed
    // here, so no flush is needed.
    time.frameTime = time.unscaledFrameTime = kFrame;
    small.advance(time);
  }
  for (Object* o : objects) EXPECT_EQ(o->localScale(), Vec3(3));
  EXPECT_EQ(small.runningCount(), 0);
}

// Starts, replacements, stops and destroys in a mixed order across many
// objects and a growing pool: the player must always agree with a plain
// record of which values have a tween.
TEST_F(TweenTest, ManyTargetsKeepTrackOfWhichValueHasWhichTween) {
  // This player is never advanced, so tweens end only through the calls made below and the record
  // in handles can be exact.
  TweenPlayer many(4);
  constexpr int kObjects = 64;
  std::vector<Object*> objects;
  std::vector<Image*> images;
  for (int i = 0; i < kObjects; ++i) {
    objects.push_back(&scene.createObject("O" + std::to_string(i)));
    images.push_back(&objects.back()->addComponent<Image>());
  }
  // The record: a valid handle means that value should have a running tween, a default one means
  // it should not. The index in each array is the value drawn below.
  std::vector<std::array<TweenHandle, 4>> handles(kObjects);  // scale, position, rotation, tint
  std::uint32_t seed = 12345;
  // A fixed seed repeats the same sequence on each run, so a reported step can be reproduced. The
  // shift drops the low bits, which repeat after short periods in this kind of generator, and the
  // results feed small remainders.
  const auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int step = 0; step < 4000; ++step) {
    const auto o = static_cast<std::size_t>(next() % kObjects);
    if (!objects[o]) continue;
    const auto value = static_cast<std::size_t>(next() % 4);
    const TweenSettings settings = linear(100);
    switch (next() % 8) {
      case 0:
        // Stopping succeeds exactly when the record holds a tween; a default handle must give
        // false.
        EXPECT_EQ(many.stop(handles[o][value]), handles[o][value].valid());
        handles[o][value] = {};
        break;
      case 1:
        many.stopAllOf(*objects[o]);
        handles[o] = {};
        break;
      case 2:
        // Destroys are thinned out to one in five of these draws so that enough objects last
        // through the 4000 steps. The others fall through to the check after the switch.
        if (step % 5 != 0) break;
        objects[o]->destroy();
        scene.flushDestroys();
        // Null marks the object as gone. The test at the top of the loop then skips it, which also
        // keeps the image pointer that went with it from being used.
        objects[o] = nullptr;
        for (TweenHandle h : handles[o]) EXPECT_FALSE(many.running(h));
        handles[o] = {};
        // Skips the check after the switch, which would dereference the null object.
        continue;
      default: {
        const TweenHandle old = handles[o][value];
        if (value == 0) handles[o][value] = many.playScale(*objects[o], Vec3(1), settings);
        if (value == 1) handles[o][value] = many.playPosition(*objects[o], Vec3(1), settings);
        if (value == 2) handles[o][value] = many.playRotation(*objects[o], Quat(1, 0, 0, 0), settings);
        if (value == 3) handles[o][value] = many.playTint(*images[o], Color{}, settings);
        // Either the new tween replaced the old one or there was none, so the old handle must name
        // nothing that runs.
        EXPECT_FALSE(many.running(old));
      }
    }
    // The count per object is compared with the handles as well, so a tween filed under the wrong
    // object shows up at the step that caused it.
    int expected = 0;
    for (TweenHandle h : handles[o]) {
      EXPECT_EQ(many.running(h), h.valid());
      expected += h.valid();
    }
    EXPECT_EQ(many.countOf(*objects[o]), expected) << "step " << step;
  }
  int total = 0;
  for (const auto& four : handles)
    for (TweenHandle h : four) total += h.valid();
  // Destroyed objects had their handles cleared and add nothing, so the total also catches tweens
  // left behind for them.
  EXPECT_EQ(many.runningCount(), total);
}

TEST_F(TweenTest, AnUnloadedSceneEndsEveryTweenQuietly) {
  player.playScale(box, Vec3(2), counted(linear(1)));
  frames(1);
  scene.unload();
  // Checked before any further step: the unload itself has to end the tweens.
  EXPECT_EQ(player.runningCount(), 0);
  frames(8);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tweentest

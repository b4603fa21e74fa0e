/*
 * Moves an object through a scene and counts the one-shot sounds on its audio source to see when
 * footsteps play. Most tests call PlayStepSound directly after setting a position, which checks
 * the travel rule without timing; one runs frames to check how often the component does so by
 * itself. The walker has to be made before steps are counted, since it sets the source that the
 * count reads. The last test covers a used object's clip, which plays from a source of its own.
 */
#include "game/player/step_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "../scene_frame.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_types.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/game_types.h"
#include "game/player/play_sound_on_use.h"

namespace game {
namespace {

using engine::AudioSource;
using engine::Object;
using engine::Vec3;

class StepSoundTest : public ::testing::Test {
 protected:
  // Sixty-four of these add up to one second without rounding, so the count of checks per second
  // is not blurred by a drifting clock.
  static constexpr float kFrame = 1.0f / 64;  // exact in binary

  StepSoundTest() {
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    step.length = 60;  // steps stay audible, so they can be counted
  }

  // A walker at `start` with a source and the step component, past its first frame.
  StepSound& walker(Vec3 start = Vec3(0)) {
    Object& o = scene->createObject("Player");
    o.setPosition(start);
    source = &o.addComponent<AudioSource>();
    StepSound& s = o.addComponent<StepSound>();
    s.stepSound = &step;
    // Clip and position are set before the scene starts, so the component's first frame finds both
    // in place and takes the start position as the point to measure from.
    scene->start();
    frame();
    return s;
  }

  void frame() { testing::runSceneFrame(*scene, time, kFrame); }

  // Counts the one-shots the source still holds, so it works only while none has run out, and only
  // after walker() has set the source.
  std::size_t steps() const { return source->oneShots().size(); }

  engine::Registry registry;
  engine::Time time;
  engine::Log log;
  engine::AudioClip step;
  AudioSource* source = nullptr;
  // Declared last and therefore destroyed first, while the registry, clock, log and clip that it
  // uses still exist.
  std::unique_ptr<engine::Scene> scene =
      std::make_unique<engine::Scene>(engine::Scene::Context{&registry, &time, &log, nullptr});
};

TEST_F(StepSoundTest, TheSourceIsTheOneOnItsObjectAndTheFirstPositionIsWhereItStarts) {
  StepSound& s = walker(Vec3(3, 1, -2));
  EXPECT_EQ(s.source.get(), source);
  EXPECT_EQ(s.lastPosition, Vec3(3, 1, -2));
  EXPECT_EQ(steps(), 0u);  // the check at once found no travel
}

TEST_F(StepSoundTest, AStepPlaysOnceTheTravelSinceTheLastStepReachesTheStepDistance) {
  struct Case {
    const char* name;
    std::vector<Vec3> checks;  // the position at each check after the start at the origin
    std::size_t steps;
  };
  // The stride is 0.5 m in a straight line from the last step, height included: sqrt(0.3² + 0.4²)
  // = 0.5. The small moves reach 0.2, 0.4 and then 0.5; measured from check to check they would be
  // 0.2, 0.2 and 0.1 and never step. A jump of 100 m gives one step, not 200.
  const Case cases[] = {
      {"standing still", std::vector<Vec3>(200, Vec3(0)), 0},
      {"just short of a step", {Vec3(0.49f, 0, 0)}, 0},
      {"exactly the step distance", {Vec3(0.5f, 0, 0)}, 1},
      {"straight up, as on a lift", {Vec3(0, 0.5f, 0)}, 1},
      {"across the diagonal", {Vec3(0.3f, 0, 0.4f)}, 1},
      {"small moves add up from the last step", {Vec3(0.2f, 0, 0), Vec3(0.4f, 0, 0), Vec3(0.5f, 0, 0)}, 1},
      {"a teleport is one step", {Vec3(100, 0, 0), Vec3(100, 0, 0), Vec3(100, 0, 0)}, 1},
      {"back and forth a stride each", {Vec3(0.5f, 0, 0), Vec3(0, 0, 0), Vec3(0.5f, 0, 0)}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case drops the earlier walker and its sounds, so every count starts
    // from zero. The old source pointer is stale until walker() sets it again.
    scene = std::make_unique<engine::Scene>(engine::Scene::Context{&registry, &time, &log, nullptr});
    StepSound& s = walker();
    for (const Vec3 p : c.checks) {
      s.object().setPosition(p);
      s.PlayStepSound();
    }
    EXPECT_EQ(steps(), c.steps);
  }
}

TEST_F(StepSoundTest, ChecksRunTwentyTimesASecondOfGameTimeFromTheFirstFrame) {
  StepSound& s = walker();
  // Far enough every frame that each check steps.
  for (int i = 1; i <= 64; ++i) {
    // One metre a frame is twice the stride, so each check finds enough travel and the number of
    // steps equals the number of checks.
    s.object().setPosition(Vec3(static_cast<float>(i), 0, 0));
    frame();
  }
  // Checks are 0.05 s apart, which is 3.2 frames, so they cannot all fall on even frames; one more
  // or less than 20 is allowed for where the second begins and ends.
  EXPECT_GE(steps(), 19u);
  EXPECT_LE(steps(), 21u);

  const std::size_t before = steps();
  time.timeScale = 0;  // paused: no game time, no checks
  for (int i = 0; i < 32; ++i) {
    // The walker keeps moving during the pause, so silence can only come from the checks having
    // stopped.
    s.object().setPosition(Vec3(static_cast<float>(100 + i), 0, 0));
    frame();
  }
  EXPECT_EQ(steps(), before);
}

TEST_F(StepSoundTest, ThePitchIsOneMovedAtRandomWithinThePitchRandomness) {
  StepSound& s = walker();
  // Both start outside the possible range on the far side, so the first pitch replaces them.
  float lowest = 2, highest = 0;
  // Below 0.95 lies a quarter of the range from 0.9 to 1.1, and above 1.05 another, so with 400
  // draws spread over it, missing either end is next to impossible.
  for (int i = 1; i <= 400; ++i) {
    s.object().setPosition(Vec3(static_cast<float>(i), 0, 0));
    s.PlayStepSound();
    lowest = std::min(lowest, source->pitch());
    highest = std::max(highest, source->pitch());
  }
  EXPECT_GE(lowest, 0.9f);
  EXPECT_LE(highest, 1.1f);
  EXPECT_LT(lowest, 0.95f);  // both sides are reached
  EXPECT_GT(highest, 1.05f);

  s.pitchRandomness = 0;
  for (int i = 1; i <= 20; ++i) {
    // Starts far beyond the last position, at 400, so the first of these calls makes a step too.
    s.object().setPosition(Vec3(static_cast<float>(1000 + i), 0, 0));
    s.PlayStepSound();
    // With no randomness the pitch must be exactly one, so no tolerance is given.
    EXPECT_EQ(source->pitch(), 1.0f);
  }
}

TEST_F(StepSoundTest, WithoutASourceOrClipTheCheckStillMovesOnQuietly) {
  Object& o = scene->createObject("Crate");
  StepSound& s = o.addComponent<StepSound>();
  scene->start();
  frame();
  o.setPosition(Vec3(2, 0, 0));
  s.PlayStepSound();
  // The 2 m are used up even though nothing could be heard; otherwise they would come out as a
  // late step once a source and a clip were there.
  EXPECT_EQ(s.lastPosition, Vec3(2, 0, 0));
}

TEST_F(StepSoundTest, AUsedObjectPlaysItsClipWhereItStandsAndTheSoundStaysThere) {
  Object& door = scene->createObject("Door");
  door.setPosition(Vec3(4, 0, 7));
  PlaySoundOnUse& use = door.addComponent<PlaySoundOnUse>();
  scene->start();
  frame();
  use.PlayClip();  // no clip yet: nothing plays
  EXPECT_EQ(scene->findAll<AudioSource>().size(), 0u);

  use.clip = &step;
  use.PlayClip();
  // The door leaves right after the sound starts, so a source attached to it would be found at the
  // new place instead of at (4, 0, 7).
  door.setPosition(Vec3(-20, 0, 0));
  frame();
  const auto sources = scene->findAll<AudioSource>();
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0]->position(), Vec3(4, 0, 7));
  EXPECT_FLOAT_EQ(sources[0]->volume(), 0.4f);
  EXPECT_TRUE(sources[0]->isPlaying());
}

}  // namespace
}  // namespace game

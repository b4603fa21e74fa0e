#pragma once

#include <random>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

// Plays a footstep each time its object has travelled `distanceBetweenSteps`
// (straight line, all three axes) since the last step, with the pitch moved
// at random by up to `pitchRandomness` either way. The position is sampled 20
// times a second of game time, so a walker never steps more often than that
// and a jump far away gives one step, not one per stride.
class StepSound : public engine::Component {
 public:
  static constexpr float checkInterval = 0.05f;  // seconds of game time

  float distanceBetweenSteps = 0.5f;
  float pitchRandomness = 0.1f;
  const engine::AudioClip* stepSound = nullptr;
  engine::Vec3 lastPosition{0};
  // The source on the same object, found when the component is created.
  engine::AudioSourceRef source;

  // The periodic check, scheduled under this name from the first frame.
  void PlayStepSound();

 protected:
  void onCreated() override;
  void onFirstFrame() override;

 private:
  float randomPitch();

  std::minstd_rand random_{0x5eed};
};

}  // namespace game

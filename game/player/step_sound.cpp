/*
 * Turns distance covered into footsteps: a repeating check measures from the place of the last
 * step and, once far enough, moves that mark and plays the clip at a fresh random pitch.
 */
#include "game/player/step_sound.h"

#include <cmath>
#include <limits>

#include "engine/core/object.h"

namespace game {

void StepSound::onCreated() { source = object().find<engine::AudioSource>(); }

void StepSound::onFirstFrame() {
  lastPosition = object().position();
  scheduleRepeating("PlayStepSound", 0, checkInterval);
}

void StepSound::PlayStepSound() {
  const engine::Vec3 position = object().position();
  if (glm::distance(lastPosition, position) < distanceBetweenSteps) return;
  lastPosition = position;
  engine::AudioSource* player = source.get();
  if (!player) return;
  player->setPitch(randomPitch());
  player->playOneShot(stepSound);
}

// 1 plus a value drawn evenly from -r..r, both ends included.
float StepSound::randomPitch() {
  const float r = std::abs(pitchRandomness);
  if (!(r > 0) || !std::isfinite(r)) return 1;
  // The distribution leaves out its upper bound, so the next float above r is passed to let r
  // itself be drawn; with r = 0.1 the pitch runs from 0.9 to 1.1.
  std::uniform_real_distribution<float> spread(-r, std::nextafter(r, std::numeric_limits<float>::infinity()));
  return 1 + spread(random_);
}

}  // namespace game

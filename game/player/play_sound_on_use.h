#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace game {

// Plays its clip once where its object is, for a scene control or an
// animation event. The sound stays at that point even if the object moves on.
class PlaySoundOnUse : public engine::Component {
 public:
  const engine::AudioClip* clip = nullptr;
  float volume = 0.4f;

  void PlayClip();
};

}  // namespace game

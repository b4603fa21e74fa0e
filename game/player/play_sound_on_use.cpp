/*
 * Plays the clip at the object's current position, or nothing when no clip is set.
 */
#include "game/player/play_sound_on_use.h"

#include "engine/audio/clip_at_point.h"
#include "engine/core/object.h"

namespace game {

void PlaySoundOnUse::PlayClip() {
  if (clip) engine::playClipAtPoint(scene(), *clip, object().position(), volume);
}

}  // namespace game

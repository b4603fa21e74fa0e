#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace engine {

class AudioSource;
class Scene;

// Plays a clip once at a point of the world, with no source of the caller's
// to hold it: a new object "Clip At Point" carries a spatial source there and
// is destroyed when the clip has played out (or at once, for a clip that
// cannot play). Returns the source, valid until then.
AudioSource& playClipAtPoint(Scene& scene, const AudioClip& clip, Vec3 point, float volume = 1);

}  // namespace engine

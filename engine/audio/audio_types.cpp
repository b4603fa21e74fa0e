/*
 * Describes audio clips and sources to the registry by name, so they can be read as data and
 * operated. The source's entries bind straight to its private members, which its friend
 * declaration allows.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace engine {

void registerAudioTypes(Registry& registry) {
  registry.addAsset<AudioClip>("AudioClip")
      .field("file", &AudioClip::file)
      .field("length", &AudioClip::length);

  // Going past the setters is harmless for volume, as volume() clamps on reading.
  registry.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip_)
      .field("volume", &AudioSource::volume_)
      .field("pitch", &AudioSource::pitch_)
      .field("loop", &AudioSource::loop_)
      .field("playOnAwake", &AudioSource::playOnAwake_)
      .field("spatial", &AudioSource::spatial_)
      .readOnly("playing", [](const AudioSource& source) { return source.isPlaying(); })
      .readOnly("time", [](const AudioSource& source) { return source.playbackTime(); })
      .operation("Play", &AudioSource::play)
      .operation("Stop", &AudioSource::stop)
      .operation("Pause", &AudioSource::pause)
      .operation("UnPause", &AudioSource::unpause);
}

}  // namespace engine

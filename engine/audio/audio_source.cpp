/*
 * Keeps the playheads of a main clip and any one-shots, moving them by frame time without
 * producing sound. play() and playOneShot() start voices stamped with the current frame, onFrame()
 * advances them from the next frame on, and a main clip that ends goes through ended(), which may
 * destroy the object. One pause flag covers both kinds of voice. playClipAt() builds on this with
 * a source that removes its own object.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Summed float frame times may fall a hair short of a clip's end.
constexpr float kEndEpsilon = 1e-6f;
}  // namespace

AudioSource::AudioSource() : self_(std::make_shared<AudioSource*>(this)) {}

AudioSource::~AudioSource() = default;

void AudioSource::setClip(const AudioClip* clip) {
  if (clip == clip_) return;
  clip_ = clip;
  if (playing_) {
    playing_ = false;
    main_ = {};
  }
}

// NaN is handled apart because clamp would pass it through.
float AudioSource::volume() const { return std::isnan(volume_) ? 0.0f : std::clamp(volume_, 0.0f, 1.0f); }

// Written as a negated comparison so that a NaN length is refused too.
bool AudioSource::canPlay(const AudioClip* clip) const {
  if (!clip) return false;
  if (!(clip->length > 0)) {
    if (Log* log = scene().context().log)
      log->warning("{}: audio clip \"{}\" has no positive length; not played", object().path(), clip->file);
    return false;
  }
  return isActive();
}

// Clearing the shared pause flag also lets held one-shots run on.
void AudioSource::play() {
  if (!canPlay(clip_)) return;
  main_ = Voice{clip_, 0, 1, Component::time().frameCount};
  playing_ = true;
  paused_ = false;
}

// ended() comes last because it may destroy the object, and only a main clip that was playing
// triggers it.
void AudioSource::stop() {
  const bool wasPlaying = playing_;
  playing_ = false;
  paused_ = false;
  main_ = {};
  oneShots_.clear();
  if (wasPlaying) ended();
}

void AudioSource::pause() {
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::unpause() { paused_ = false; }

void AudioSource::playOneShot(const AudioClip* clip, float volumeScale) {
  if (!canPlay(clip)) return;
  oneShots_.push_back(Voice{clip, 0, volumeScale, Component::time().frameCount});
}

bool AudioSource::isPlaying() const { return playing_ && !paused_; }

Vec3 AudioSource::position() const { return object().position(); }

void AudioSource::onEnabled() {
  if (playOnAwake_ && !playing_) play();
}

void AudioSource::onFrame() {
  if (paused_) return;
  const Time& clock = Component::time();
  const float seconds = clock.unscaledFrameTime * std::max(pitch_, 0.0f);
  // A voice started in this frame has not sounded for any of its time yet.
  auto runs = [&](const Voice& v) { return v.startFrame < clock.frameCount; };
  std::erase_if(oneShots_, [&](Voice& v) { return runs(v) && !advance(v, seconds, false); });
  if (playing_ && runs(main_) && !advance(main_, seconds, loop_)) {
    // Cleared before ended(), so a stop() reached while the object is destroyed finds nothing
    // playing and does not end it twice.
    playing_ = false;
    main_ = {};
    ended();
  }
}

void AudioSource::onDisabled() { stop(); }

bool AudioSource::advance(Voice& voice, float seconds, bool loop) const {
  const float length = voice.clip->length;
  voice.time += seconds;
  if (voice.time + kEndEpsilon < length) return true;
  if (!loop) return false;
  // Keeps the overshoot: at length 2, a playhead of 2.05 wraps to 0.05. One a hair below the end
  // is left unchanged by fmod, so the next line sets it to 0.
  voice.time = std::fmod(voice.time, length);
  if (voice.time + kEndEpsilon >= length) voice.time = 0;
  return true;
}

void AudioSource::ended() {
  if (destroyWhenDone_) object().destroy();
}

AudioSource& playClipAt(Scene& scene, const AudioClip& clip, Vec3 point, float volume) {
  Object& object = scene.createObject("One-shot audio");
  object.setPosition(point);
  auto source = std::make_unique<AudioSource>();
  source->clip_ = &clip;
  source->volume_ = volume;
  source->playOnAwake_ = true;  // now on a live scene, else when the scene starts
  source->destroyWhenDone_ = true;
  auto& ref = static_cast<AudioSource&>(object.attach(std::move(source)));
  // canPlay() refuses such a clip, so ended() would not be reached to remove the object.
  if (!(clip.length > 0)) object.destroy();  // it would never end
  return ref;
}

}  // namespace engine

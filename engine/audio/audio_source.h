#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_types.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

class Scene;

// A sound emitter on an object, modelled without a sound device: it keeps the
// playhead of its clip and of any one-shots so tests and a sound backend can
// read what is audible, and where.
//
// The playhead runs on unscaled frame time times the pitch (a paused game
// keeps its sounds), from the frame after playback starts. A clip that does
// not loop stops at its end; a looping one wraps. Disabling the source or
// deactivating its object stops it; enabling or activating it again restarts
// a play-on-awake source.
class AudioSource : public Component {
 public:
  // One clip being played: the main clip or a one-shot over it.
  struct Voice {
    const AudioClip* clip = nullptr;
    float time = 0;    // seconds into the clip
    float volume = 1;  // of this voice, before the source's volume
    std::int64_t startFrame = 0;
  };

  AudioSource();
  ~AudioSource() override;

  const AudioClip* clip() const { return clip_; }
  // A different clip stops the main clip; one-shots play on.
  void setClip(const AudioClip* clip);
  // Scenes may store any number; readers see it within 0..1.
  float volume() const;
  void setVolume(float volume) { volume_ = volume; }
  float pitch() const { return pitch_; }
  // Zero or less holds the playhead.
  void setPitch(float pitch) { pitch_ = pitch; }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool play) { playOnAwake_ = play; }
  // A 3D source at its object's position; otherwise heard the same everywhere.
  bool spatial() const { return spatial_; }
  void setSpatial(bool spatial) { spatial_ = spatial; }

  // Plays the clip from its start. Does nothing without a clip of positive
  // length, or while the source is not active.
  void play();
  // Stops the clip and every one-shot.
  void stop();
  // Holds the clip and the one-shots where they are; play() starts over.
  void pause();
  void unpause();
  // Plays `clip` once over whatever plays, at `volumeScale` of the source's volume.
  void playOneShot(const AudioClip* clip, float volumeScale = 1);

  // The main clip is sounding: started, not ended, not paused.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the main clip; 0 when stopped.
  float playbackTime() const { return main_.time; }
  const std::vector<Voice>& oneShots() const { return oneShots_; }
  // Where the sound comes from: the object's world position.
  Vec3 position() const;

 protected:
  void onEnabled() override;
  void onFrame() override;
  void onDisabled() override;

 private:
  friend void registerAudioTypes(Registry&);
  friend class AudioSourceRef;
  friend AudioSource& playClipAt(Scene& scene, const AudioClip& clip, Vec3 point, float volume);

  bool canPlay(const AudioClip* clip) const;
  // Advances a voice by `seconds` of clip time; false once it has ended.
  bool advance(Voice& voice, float seconds, bool loop) const;
  void ended();

  const AudioClip* clip_ = nullptr;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool spatial_ = true;

  Voice main_;
  bool playing_ = false;
  bool paused_ = false;
  bool destroyWhenDone_ = false;
  std::vector<Voice> oneShots_;
  // Expires with the source; references watch it instead of holding a pointer.
  std::shared_ptr<AudioSource*> self_;
};

// Plays `clip` once at `point` on a new object of its own, which is destroyed
// when the clip ends or the source is stopped. On a scene that is not live
// yet, the clip starts when the scene does.
AudioSource& playClipAt(Scene& scene, const AudioClip& clip, Vec3 point, float volume = 1);

// A reference to an AudioSource that can tell when the source is gone: get()
// gives nullptr once it has been destroyed and freed, never a freed pointer.
// Usable as a scene field like a plain component reference.
class AudioSourceRef {
 public:
  AudioSourceRef() = default;
  // Implicit, so a list of references is filled like a list of pointers.
  AudioSourceRef(AudioSource* source) : watch_(source ? source->self_ : nullptr) {}

  AudioSource* get() const {
    auto alive = watch_.lock();
    return alive ? *alive : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const AudioSourceRef& other) const { return get() == other.get(); }

 private:
  std::weak_ptr<AudioSource*> watch_;
};

template <>
struct Codec<AudioSourceRef> {
  static std::string expected(const Registry& registry) { return Codec<AudioSource*>::expected(registry); }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, AudioSourceRef& out) {
    AudioSource* source = nullptr;
    Codec<AudioSource*>::decode(j, ctx, source);
    out = source;
  }
  static FieldValue inspect(const AudioSourceRef& v) { return FieldValue::referenceTo(objectOf(v.get())); }
};

}  // namespace engine

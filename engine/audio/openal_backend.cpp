/*
 * Makes the sound model audible by copying its state onto OpenAL sources, one way: the model is
 * read and not changed. render() drops emitters whose AudioSource is gone, then walks the scene
 * and mirrors each source's main clip and one-shots. Buffers are cached by file, and finished
 * OpenAL sources are kept for reuse. If no device or context can be opened, the context stays
 * null, and the public calls do nothing or give silence. Every group of OpenAL calls needs this
 * backend's context to be current first.
 */
#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// How loudness falls with distance, in metres: full volume up to the
// reference distance, then inversely with distance, no quieter than at the
// far distance.
constexpr float kReferenceDistance = 4.0f;
// With OpenAL's default rolloff of 1 the gain is 4 divided by the distance: 0.5 at 8 m, and about
// 0.027 from 150 m on.
constexpr float kFarDistance = 150.0f;
// OpenAL takes no pitch of zero; the model's "hold the playhead" is a pause.
constexpr float kMaxPitch = 16.0f;

// OpenAL's axes are right-handed with -Z forward; the engine's Z is forward.
void toAl(Vec3 v, ALfloat out[3]) {
  // Only z changes sign, so the engine's forward (0, 0, 1) becomes OpenAL's (0, 0, -1).
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

std::string hex(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", value);
  return text;
}

}  // namespace

// Holds the device, the context and everything made in it. In its source handles 0 stands for
// none, as OpenAL does not use 0 as a source name.
struct OpenAlBackend::Impl {
  // One clip sounding on an OpenAL source.
  struct Voice {
    ALuint source = 0;
    const AudioClip* clip = nullptr;
    std::int64_t startFrame = 0;
    float volume = 1;
  };
  // The OpenAL side of one AudioSource.
  struct Emitter {
    // Watches the source instead of trusting the map key, which may dangle once the source is
    // freed.
    AudioSourceRef model;
    ALuint main = 0;
    const AudioClip* mainClip = nullptr;
    bool mainOn = false;  // the main clip is started (playing, paused or run out)
    // The model's playhead at the last mirror; a fall back to 0 reveals a new play().
    float lastTime = 0;
    std::vector<Voice> oneShots;  // in the order they started, as in the model
  };

  Log& log;
  Options options;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

  std::unordered_map<const AudioSource*, Emitter> emitters;
  std::unordered_map<std::string, ALuint> buffers;  // by clip file; 0 when it could not be read
  std::vector<ALuint> spareSources;
  std::vector<const Object*> walk;
  // Sources in use by emitters; the spare ones are not counted.
  std::size_t voices = 0;
  bool warnedNoVoices = false;

  Vec3 listenerPosition{0, 0, 0};
  Vec3 listenerForward{0, 0, 1};
  Vec3 listenerUp{0, 1, 0};

  Impl(Log& l, Options o) : log(l), options(std::move(o)) {}

  void silent(const std::string& why) { log.warning("sound: no audio device ({}); running silent", why); }

  // Each failure closes what was opened and leaves `context` null, which is what active() tests.
  void open() {
    const bool loopback = options.device == Device::loopback;
    std::vector<ALCint> attributes;
    if (loopback) {
      if (!loopbackAvailable()) return silent("the OpenAL library has no loopback device");
      auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
          alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
      auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
          alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
      renderSamples =
          reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
      if (!openLoopback || !formatSupported || !renderSamples)
        return silent("the OpenAL library has no loopback device");
      device = openLoopback(nullptr);
      if (!device) return silent("cannot open the loopback device");
      // Asked before the context is made, because the attributes below demand exactly this format
      // and rate.
      if (!formatSupported(device, options.loopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        device = nullptr;
        return silent("the loopback device mixes no stereo float at " + std::to_string(options.loopbackRate) +
                      " Hz");
      }
      // Plain stereo panning, the same on every machine.
      attributes = {ALC_FORMAT_CHANNELS_SOFT,
                    ALC_STEREO_SOFT,
                    ALC_FORMAT_TYPE_SOFT,
                    ALC_FLOAT_SOFT,
                    ALC_FREQUENCY,
                    options.loopbackRate,
                    ALC_HRTF_SOFT,
                    ALC_FALSE};
    } else {
      device = alcOpenDevice(options.deviceName.empty() ? nullptr : options.deviceName.c_str());
      if (!device)
        return silent(options.deviceName.empty() ? "cannot open the default device"
                                                 : "cannot open device \"" + options.deviceName + "\"");
    }
    // OpenAL reads the attributes as pairs up to a zero. For a real device the list is just this
    // zero, which asks for the defaults.
    attributes.push_back(0);
    context = alcCreateContext(device, attributes.data());
    if (!context) {
      // The error is read before the device is closed, since it belongs to that device.
      const ALCenum error = alcGetError(device);
      alcCloseDevice(device);
      device = nullptr;
      return silent("cannot make a context: ALC error " + hex(error));
    }
    makeCurrent();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    applyListener();
    if (!loopback) {
      const ALCchar* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
      if (!name) name = alcGetString(device, ALC_DEVICE_SPECIFIER);
      log.info("sound: playing through {}", name ? name : "the default device");
    }
  }

  // The order matters: sources let go of their buffers before those are deleted, because OpenAL
  // refuses to delete a buffer still attached, and the context goes before its device. With no
  // context there is nothing to undo.
  void close() {
    if (!context) return;
    makeCurrent();
    for (auto& [source, emitter] : emitters) release(emitter);
    emitters.clear();
    if (!spareSources.empty())
      alDeleteSources(static_cast<ALsizei>(spareSources.size()), spareSources.data());
    for (auto& [file, buffer] : buffers)
      if (buffer) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
  }

  // Contexts are process-wide in OpenAL; several backends (tests) take turns.
  void makeCurrent() {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // OpenAL takes the orientation as six floats, forward and then up.
  void applyListener() {
    ALfloat position[3];
    ALfloat orientation[6];
    toAl(listenerPosition, position);
    toAl(listenerForward, orientation);
    toAl(listenerUp, orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
  }

  // Returns the cached buffer for the clip's file, loading it on first use. Failures are cached as
  // 0 as well, so a missing file is read and warned about once, not every time it is played.
  ALuint bufferFor(const AudioClip& clip) {
    if (auto found = buffers.find(clip.file); found != buffers.end()) return found->second;
    ALuint buffer = 0;
    if (clip.file.empty()) {
      log.warning("sound: an audio clip has no file; it plays silent");
    } else {
      try {
        const WavSound sound = readWav(options.contentDir / clip.file);
        // Clears any older error, so that the check below speaks only for the two calls in
        // between.
        alGetError();
        alGenBuffers(1, &buffer);
        // The size is in bytes: 22050 samples make 44100. Mono matters, because OpenAL gives a
        // place in space only to mono buffers.
        alBufferData(buffer, AL_FORMAT_MONO16, sound.samples.data(),
                     static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), sound.sampleRate);
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
          if (buffer) alDeleteBuffers(1, &buffer);
          buffer = 0;
          log.warning("sound: {}: OpenAL took no buffer (AL error {}); it plays silent", clip.file,
                      hex(error));
        }
      } catch (const WavError& e) {
        log.warning("sound: {}; it plays silent", e.what());
      }
    }
    buffers.emplace(clip.file, buffer);
    return buffer;
  }

  // Prefers a spare source and returns 0 when OpenAL has no more, warning the first time only. The
  // distances are set once, on creation, and stay with a source through reuse; update() rewrites
  // the settings that vary.
  ALuint takeSource() {
    ALuint source = 0;
    if (!spareSources.empty()) {
      source = spareSources.back();
      spareSources.pop_back();
    } else {
      alGetError();
      alGenSources(1, &source);
      if (alGetError() != AL_NO_ERROR) {
        if (!warnedNoVoices) log.warning("sound: out of OpenAL sources; further sounds are dropped");
        warnedNoVoices = true;
        return 0;
      }
      alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
      alSourcef(source, AL_MAX_DISTANCE, kFarDistance);
    }
    ++voices;
    return source;
  }

  // Detaches the buffer so the spare source holds on to nothing, and zeroes the caller's handle so
  // that a second call does nothing.
  void giveBack(ALuint& source) {
    if (!source) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    spareSources.push_back(source);
    source = 0;
    --voices;
  }

  void release(Emitter& emitter) {
    giveBack(emitter.main);
    for (Voice& v : emitter.oneShots) giveBack(v.source);
    emitter.oneShots.clear();
  }

  // Starts `clip` on `source` at `offset` seconds.
  void start(ALuint source, const AudioClip& clip, float offset) {
    // Stopped first, because OpenAL does not let the buffer of a playing source be changed.
    alSourceStop(source);
    const ALuint buffer = bufferFor(clip);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // A clip without a buffer keeps its source, stopped and silent, so it is tracked like any
    // other.
    if (!buffer) return;
    alSourcef(source, AL_SEC_OFFSET, std::clamp(offset, 0.0f, clip.length));
    alSourcePlay(source);
  }

  // Volume, pitch and place, every frame; `runs` false holds the source where it is.
  void update(ALuint source, const AudioSource& model, float volume, bool loop, bool runs) {
    const float pitch = model.pitch();
    // A negated comparison, so that a NaN pitch holds the source as well.
    const bool held = !(pitch > 0);
    alSourcef(source, AL_GAIN, std::max(volume, 0.0f));
    if (!held) alSourcef(source, AL_PITCH, std::min(pitch, kMaxPitch));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ALfloat position[3] = {0, 0, 0};
    if (model.spatial()) toAl(model.position(), position);
    // A source that is not spatial sits at the origin relative to the listener, so it follows the
    // listener and sounds the same everywhere.
    alSourcei(source, AL_SOURCE_RELATIVE, model.spatial() ? AL_FALSE : AL_TRUE);
    alSourcefv(source, AL_POSITION, position);

    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    const bool shouldRun = runs && !held;
    // Only a paused source is resumed. One that is stopped has run out or has no buffer, and
    // playing it here would repeat a clip the model has not finished counting.
    if (shouldRun && state == AL_PAUSED)
      alSourcePlay(source);
    else if (!shouldRun && state == AL_PLAYING)
      alSourcePause(source);
  }

  void mirrorMain(Emitter& e, const AudioSource& model) {
    // isPlaying() is false during a pause, so mainOn is what tells a held clip from one that was
    // never started.
    const bool on = model.isPlaying() || (model.isPaused() && e.mainOn);
    if (!on) {
      // The OpenAL source stays with the emitter for the next play.
      if (e.mainOn && e.main) alSourceStop(e.main);
      e.mainOn = false;
      e.lastTime = 0;
      return;
    }
    const AudioClip* clip = model.clip();
    const float time = model.playbackTime();
    // play() starts over from zero; so does a new clip.
    const bool restart = !e.mainOn || clip != e.mainClip || (time == 0 && e.lastTime > 0);
    if (restart) {
      if (!e.main) e.main = takeSource();
      // mainOn stays false here, so the next frame tries again, from wherever the model's playhead
      // is by then.
      if (!e.main) return;
      start(e.main, *clip, time);
      e.mainClip = clip;
      e.mainOn = true;
    }
    e.lastTime = time;
    update(e.main, model, model.volume(), model.loop(), !model.isPaused());
  }

  // Matches our voices to the model's in one pass, by clip and start frame. With A, B, C here and
  // B, C, D in the model, A is given back, B and C move up, and D is started.
  void mirrorOneShots(Emitter& e, const AudioSource& model) {
    const std::vector<AudioSource::Voice>& wanted = model.oneShots();
    // The model drops one-shots from anywhere and adds them at the end, so
    // the ones still there come in the same order as ours.
    std::size_t next = 0;
    std::size_t kept = 0;
    for (Voice& v : e.oneShots) {
      if (next < wanted.size() && wanted[next].clip == v.clip && wanted[next].startFrame == v.startFrame) {
        ++next;
        e.oneShots[kept++] = v;
      } else {
        giveBack(v.source);
      }
    }
    e.oneShots.resize(kept);
    for (; next < wanted.size(); ++next) {
      const AudioSource::Voice& w = wanted[next];
      const ALuint source = takeSource();
      // Stopping at the first failure keeps our list in the model's order; the rest are tried
      // again next frame at their current time.
      if (!source) break;
      start(source, *w.clip, w.time);
      e.oneShots.push_back({source, w.clip, w.startFrame, w.volume});
    }
    for (Voice& v : e.oneShots) update(v.source, model, model.volume() * v.volume, false, !model.isPaused());
  }

  void mirror(const AudioSource& model) {
    auto found = emitters.find(&model);
    if (found == emitters.end()) {
      // Lazily: a source that never sounds never takes an OpenAL source.
      if (!model.isPlaying() && model.oneShots().empty()) return;
      Emitter fresh;
      // The cast is needed only because AudioSourceRef takes a non-const pointer.
      fresh.model = const_cast<AudioSource*>(&model);
      fresh.oneShots.reserve(4);
      found = emitters.emplace(&model, std::move(fresh)).first;
    }
    mirrorMain(found->second, model);
    mirrorOneShots(found->second, model);
  }

  void render(Scene& scene) {
    makeCurrent();
    // First the emitters of sources that are gone, so a new source at a freed
    // one's address starts afresh.
    for (auto it = emitters.begin(); it != emitters.end();) {
      // get() gives null for a freed source, or another pointer than the key, and either way the
      // emitter is stale.
      if (it->second.model.get() != it->first) {
        release(it->second);
        it = emitters.erase(it);
      } else {
        ++it;
      }
    }
    // Depth first on a stack kept from frame to frame: no allocation once
    // it has grown to the scene's size.
    walk.assign(scene.roots().begin(), scene.roots().end());
    while (!walk.empty()) {
      const Object* object = walk.back();
      walk.pop_back();
      for (const auto& component : object->components())
        if (auto* source = dynamic_cast<const AudioSource*>(component.get())) mirror(*source);
      // The order of the walk does not matter, since each source is mirrored on its own.
      walk.insert(walk.end(), object->children().begin(), object->children().end());
    }
  }
};

OpenAlBackend::OpenAlBackend(Log& log, Options options)
    : impl_(std::make_unique<Impl>(log, std::move(options))) {
  impl_->open();
}

OpenAlBackend::~OpenAlBackend() { impl_->close(); }

bool OpenAlBackend::loopbackAvailable() {
  return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE;
}

bool OpenAlBackend::active() const { return impl_->context != nullptr; }

void OpenAlBackend::render(Scene& scene) {
  if (active()) impl_->render(scene);
}

void OpenAlBackend::setListener(Vec3 position, Vec3 forward, Vec3 up) {
  impl_->listenerPosition = position;
  // A zero vector gives no direction, so the last good orientation is kept. Values are stored even
  // when silent, and open() applies the ones held at that time.
  if (glm::length(forward) > 0 && glm::length(up) > 0) {
    impl_->listenerForward = forward;
    impl_->listenerUp = up;
  }
  if (!active()) return;
  impl_->makeCurrent();
  impl_->applyListener();
}

bool OpenAlBackend::renderLoopback(std::span<float> out) {
  if (!active() || !impl_->renderSamples) {
    std::fill(out.begin(), out.end(), 0.0f);
    return false;
  }
  // The count is in stereo frames, two floats each: a span of 1024 floats asks for 512. This call
  // names its device, so no context needs to be current.
  impl_->renderSamples(impl_->device, out.data(), static_cast<ALCsizei>(out.size() / 2));
  return true;
}

std::size_t OpenAlBackend::voiceCount() const { return impl_->voices; }

std::size_t OpenAlBackend::clipCount() const {
  // Entries of 0 are files that gave no buffer, so they are left out.
  return static_cast<std::size_t>(std::count_if(impl_->buffers.begin(), impl_->buffers.end(),
                                                [](const auto& entry) { return entry.second != 0; }));
}

}  // namespace engine

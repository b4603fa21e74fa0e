/*
 * Checks that what AudioSource components ask for is what OpenAlBackend really mixes, by measuring
 * the samples it renders on a loopback device. A test writes a tone as a WAV file, gives it to a
 * source, and advances with step(), which runs one scene frame, renders it and returns the
 * loudness of each channel. Calls queued with during() run inside the next frame through the Hook
 * component, while direct calls fall between frames. A frame lasts 0.25 s, so expected lengths are
 * counted in frames. The last test instead runs a backend that finds no device.
 */
#include "engine/audio/openal_backend.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav.h"

#include "../../counting_allocations.h"

using allocationcount::allocations;
using allocationcount::counting;

namespace audiotest {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

// The sound of one frame: loudest sample and RMS of each channel.
struct Mix {
  float peakLeft = 0, peakRight = 0;
  float rmsLeft = 0, rmsRight = 0;
  float peak() const { return std::max(peakLeft, peakRight); }
  float rms() const { return std::max(rmsLeft, rmsRight); }
};

// At 44100 Hz a 441 Hz sine repeats every 100 samples, so a clip of 1 s holds 441 whole cycles and
// loops without a jump. Samples past `loudSeconds` keep the zero the vector gave them, and a loud
// part longer than the clip is cut at the clip's end.
std::vector<float> tone(float seconds, float loudSeconds) {
  std::vector<float> samples(synth::sampleCount(seconds));
  const std::size_t loud = synth::sampleCount(loudSeconds);
  for (std::size_t i = 0; i < loud && i < samples.size(); ++i)
    samples[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 441.0 * i / kRate));
  return samples;
}

// Runs queued actions from its per-frame callback, as game code acts.
class Hook : public Component {
 public:
  // Emptied once run, so an action happens in one frame only. An action must not queue another:
  // growing the vector would invalidate the loop in onFrame().
  std::vector<std::function<void()>> actions;

 protected:
  void onFrame() override {
    for (auto& action : actions) action();
    actions.clear();
  }
};

// The backend on a loopback device, driven frame by frame: each step runs a
// frame of the scene, mirrors it, and mixes that frame's worth of sound.
class OpenAlBackendTest : public AudioTest {
 protected:
  void SetUp() override {
    hook = &scene.createObject("Hook").addComponent<Hook>();
    if (!OpenAlBackend::loopbackAvailable())
      GTEST_SKIP() << "the OpenAL library has no loopback device (ALC_SOFT_loopback)";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep tests that run in parallel out of each other's files.
    dir = fs::temp_directory_path() / ("hh_openal_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    OpenAlBackend::Options options;
    options.contentDir = dir;
    options.device = OpenAlBackend::Device::loopback;
    backend = std::make_unique<OpenAlBackend>(log, options);
    ASSERT_TRUE(backend->active());
    // Left and right samples alternate, hence the factor of two. The buffer covers exactly one
    // scene frame, which keeps the mixed sound and the scene's clock in step.
    buffer.resize(2 * synth::sampleCount(kFrame));
  }
  void TearDown() override {
    // The backend goes before the directory it reads from. When SetUp() skipped the test, `dir` is
    // still empty and there is nothing to remove.
    backend.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // A clip of `seconds`, loud for its first `loudSeconds`, silent after.
  AudioClip clip(std::string file, float seconds = 1.0f, float loudSeconds = -1) {
    // A negative `loudSeconds` makes the whole clip loud, while 0 writes pure silence. The name is
    // used here before the next line moves it away.
    writeWav(dir / file, tone(seconds, loudSeconds < 0 ? seconds : loudSeconds), kRate);
    return makeClip(seconds, std::move(file));
  }

  // Done inside the next step's frame, as a component would.
  void during(std::function<void()> action) { hook->actions.push_back(std::move(action)); }

  // The order matters: the frame applies queued actions and deferred destroys, render() then
  // passes the resulting state to OpenAL, and only then is the sound for that span pulled. The
  // check inside is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  Mix step() {
    frame();
    backend->render(scene);
    EXPECT_TRUE(backend->renderLoopback(buffer));
    Mix mix;
    double sumLeft = 0, sumRight = 0;
    for (std::size_t i = 0; i < buffer.size(); i += 2) {
      mix.peakLeft = std::max(mix.peakLeft, std::fabs(buffer[i]));
      mix.peakRight = std::max(mix.peakRight, std::fabs(buffer[i + 1]));
      sumLeft += buffer[i] * buffer[i];
      sumRight += buffer[i + 1] * buffer[i + 1];
    }
    const double frames = static_cast<double>(buffer.size() / 2);
    mix.rmsLeft = static_cast<float>(std::sqrt(sumLeft / frames));
    mix.rmsRight = static_cast<float>(std::sqrt(sumRight / frames));
    return mix;
  }

  // The test tone has an RMS of about 0.35 at unit gain (0.5 divided by the root of 2), far above
  // this bound. The silent bound leaves room for rounding error only.
  static constexpr float kAudible = 0.05f;
  static constexpr float kSilent = 1e-5f;

  // Owned by the scene, as a component of the "Hook" object.
  Hook* hook = nullptr;
  fs::path dir;
  std::unique_ptr<OpenAlBackend> backend;
  std::vector<float> buffer;
};

TEST_F(OpenAlBackendTest, APlayingSourceSoundsAndAStoppedOneIsSilent) {
  const AudioClip c = clip("tone.wav");
  AudioSource& s = source(&c);
  s.setLoop(true);
  scene.start();
  EXPECT_LT(step().peak(), kSilent);  // nothing plays yet
  EXPECT_EQ(backend->voiceCount(), 0u);
  during([&] { s.play(); });
  EXPECT_GT(step().peak(), kAudible);
  EXPECT_GT(step().peak(), kAudible);
  s.stop();
  EXPECT_LT(step().peak(), kSilent);
  EXPECT_LT(step().peak(), kSilent);
}

TEST_F(OpenAlBackendTest, LoudnessFollowsTheSourceVolume) {
  const AudioClip c = clip("tone.wav");
  AudioSource& s = source(&c);
  s.setLoop(true);
  scene.start();
  during([&] { s.play(); });
  // The first frame of playback is not measured; the second serves as the reference for the shares
  // below.
  step();
  const float full = step().rms();
  ASSERT_GT(full, kAudible);
  struct Case {
    float volume;
    float share;  // of the full loudness
  };
  // Volumes outside 0..1 are expected to act as the nearest bound: -2 is silent and 4 is no louder
  // than 1.
  for (const Case c : {Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{0, 0}, Case{-2, 0}, Case{4, 1}}) {
    SCOPED_TRACE(c.volume);
    s.setVolume(c.volume);
    step();  // OpenAL ramps a change of gain over the next mix
    EXPECT_NEAR(step().rms(), full * c.share, full * 0.02f);
  }
}

TEST_F(OpenAlBackendTest, AClipThatIsSilentFromTheStartAtVolumeZeroNeverSounds) {
  const AudioClip c = clip("tone.wav");
  AudioSource& s = source(&c);
  s.setVolume(0);
  scene.start();
  during([&] { s.play(); });
  // The very first frame is checked too, so a voice that began at full gain and ramped down to
  // zero would be caught. Four frames cover the whole clip.
  for (int i = 0; i < 4; ++i) EXPECT_LT(step().peak(), kSilent) << "frame " << i;
}

TEST_F(OpenAlBackendTest, AClipSoundsForItsLengthScaledByPitchUnlessItLoops) {
  struct Case {
    float length;
    float pitch;
    bool loop;
    // The length divided by the pitch, in frames, rounded up. 1 s at pitch 2 lasts 0.5 s, or 2
    // frames; 0.9 s lasts 3.6 frames, and the fourth, only partly filled, still counts as
    // sounding.
    int framesSounding;  // 0.25 s frames; -1: past the end of the test
  };
  // A loop of 0.9 s never wraps onto a frame's edge, where the model's
  // playhead reads zero as though played again.
  const Case cases[] = {{1.0f, 1, false, 4}, {1.0f, 2, false, 2}, {1.0f, 0.5f, false, 8},
                        {0.9f, 1, false, 4}, {0.9f, 1, true, -1}, {0.9f, 1.5f, true, -1}};
  for (const Case k : cases) {
    SCOPED_TRACE(testing::Message() << k.length << " s at pitch " << k.pitch << (k.loop ? " looping" : ""));
    const AudioClip c = clip("tone_" + std::to_string(k.length) + ".wav", k.length);
    AudioSource& s = source(&c);
    s.setPitch(k.pitch);
    s.setLoop(k.loop);
    // The cases share one scene, which is started once, by the first of them.
    if (!scene.live()) scene.start();
    during([&] { s.play(); });
    for (int i = 0; i < 10; ++i) {
      const bool sounding = k.framesSounding < 0 || i < k.framesSounding;
      const Mix mix = step();
      if (sounding)
        EXPECT_GT(mix.rms(), kAudible) << "frame " << i;
      else
        EXPECT_LT(mix.peak(), kSilent) << "frame " << i;
      // The source's own idea of playing must agree with what is heard, frame by frame.
      EXPECT_EQ(s.isPlaying(), sounding) << "frame " << i;
    }
    // The destroy is carried out at the end of the next frame, so the step is needed before `c`,
    // which the source points to, goes out of scope.
    s.object().destroy();
    step();
  }
}

TEST_F(OpenAlBackendTest, PauseHoldsTheClipAndUnpauseGoesOnFromThere) {
  // Loud for its first half second only: where the playhead is can be heard.
  const AudioClip c = clip("half.wav", 1.0f, 0.5f);
  AudioSource& s = source(&c);
  scene.start();
  during([&] { s.play(); });
  EXPECT_GT(step().rms(), kAudible);
  s.pause();
  // Four frames are the clip's full length, so a playhead that ran on during the pause would have
  // reached the end.
  for (int i = 0; i < 4; ++i) EXPECT_LT(step().peak(), kSilent) << "paused frame " << i;
  s.unpause();
  EXPECT_GT(step().rms(), kAudible);  // 0.25..0.5: still the loud part
  EXPECT_LT(step().peak(), kSilent);  // 0.5..0.75
}

TEST_F(OpenAlBackendTest, PitchZeroHoldsThePlayhead) {
  const AudioClip c = clip("half.wav", 1.0f, 0.5f);
  AudioSource& s = source(&c);
  scene.start();
  during([&] { s.play(); });
  step();
  s.setPitch(0);
  // One frame has played, so the playhead waits at 0.25 s. Had it moved during these four frames,
  // the frame after the pitch returns to 1 would not be loud.
  for (int i = 0; i < 4; ++i) EXPECT_LT(step().peak(), kSilent) << "held frame " << i;
  s.setPitch(1);
  EXPECT_GT(step().rms(), kAudible);
}

TEST_F(OpenAlBackendTest, PlayAgainStartsOver) {
  const AudioClip c = clip("half.wav", 1.0f, 0.5f);
  AudioSource& s = source(&c);
  scene.start();
  during([&] { s.play(); });
  step();
  step();
  EXPECT_LT(step().peak(), kSilent);  // into the silent half
  during([&] { s.play(); });
  EXPECT_GT(step().rms(), kAudible);
  // A stop and a play in one frame start over too.
  step();
  // The playhead is at 0.5 s here, so simply going on would give a silent frame. Only a restart
  // from zero makes the next one loud, even though the backend never renders the stopped state in
  // between.
  s.stop();
  during([&] { s.play(); });
  EXPECT_GT(step().rms(), kAudible);
}

TEST_F(OpenAlBackendTest, ANewClipReplacesTheOldOne) {
  const AudioClip loud = clip("tone.wav");
  // A loud part of 0 s makes this file all zeros: any sound after the switch must come from the
  // old clip.
  const AudioClip quiet = clip("quiet.wav", 1.0f, 0.0f);
  AudioSource& s = source(&loud);
  s.setLoop(true);
  scene.start();
  during([&] { s.play(); });
  EXPECT_GT(step().rms(), kAudible);
  s.setClip(&quiet);
  during([&] { s.play(); });
  EXPECT_LT(step().peak(), kSilent);
}

TEST_F(OpenAlBackendTest, OneShotsSoundOverTheClipAndEndOrStopWithTheSource) {
  const AudioClip shot = clip("shot.wav", 0.5f);
  AudioSource& s = source(nullptr);
  scene.start();
  // Both shots start in the same frame on a source without a clip, and each needs a voice of its
  // own. At 0.5 s they fill two frames, and their voices are released in the third.
  during([&] { s.playOneShot(&shot); });
  during([&] { s.playOneShot(&shot, 0.5f); });
  EXPECT_GT(step().rms(), kAudible);
  EXPECT_GT(step().rms(), kAudible);
  EXPECT_EQ(backend->voiceCount(), 2u);
  EXPECT_LT(step().peak(), kSilent);
  EXPECT_EQ(backend->voiceCount(), 0u);

  during([&] { s.playOneShot(&shot); });
  EXPECT_GT(step().rms(), kAudible);
  s.stop();
  EXPECT_LT(step().peak(), kSilent);
  EXPECT_EQ(backend->voiceCount(), 0u);
}

TEST_F(OpenAlBackendTest, OneShotsAreLoudAsTheirScaleAndStartWhenAsked) {
  const AudioClip shot = clip("shot.wav", 1.0f);
  AudioSource& s = source(nullptr);
  scene.start();
  during([&] { s.playOneShot(&shot); });
  step();
  // Measured on the second frame of the first shot, while it plays alone.
  const float one = step().rms();
  during([&] { s.playOneShot(&shot, 0.5f); });  // half a second behind the first
  // These two steps play the first shot's last half second, 0.5..1.0, together with the second
  // shot's first.
  step();
  step();
  EXPECT_EQ(backend->voiceCount(), 2u);
  // The first has ended; the second alone, at half volume, plays on.
  const float second = step().rms();
  EXPECT_EQ(backend->voiceCount(), 1u);
  EXPECT_NEAR(second, one * 0.5f, one * 0.03f);
}

TEST_F(OpenAlBackendTest, AGoneSourceFreesItsVoiceAndFallsSilent) {
  const AudioClip c = clip("tone.wav");
  AudioSource& s = source(&c);
  s.setLoop(true);
  scene.start();
  during([&] { s.play(); });
  // The looping clip and the one-shot take a voice each, and destroying the object must free both.
  during([&] { s.playOneShot(&c); });
  EXPECT_GT(step().peak(), kAudible);
  EXPECT_EQ(backend->voiceCount(), 2u);
  s.object().destroy();
  EXPECT_LT(step().peak(), kSilent);
  EXPECT_EQ(backend->voiceCount(), 0u);
  // A new source, perhaps where the old one lived, starts afresh.
  AudioSource& again = source(&c);
  during([&] { again.play(); });
  EXPECT_GT(step().peak(), kAudible);
  EXPECT_EQ(backend->voiceCount(), 1u);
}

TEST_F(OpenAlBackendTest, ASourceOnADeactivatedObjectFallsSilent) {
  const AudioClip c = clip("tone.wav");
  AudioSource& s = source(&c);
  s.setLoop(true);
  s.setPlayOnAwake(true);
  scene.start();
  EXPECT_GT(step().peak(), kAudible);
  s.object().setActive(false);
  EXPECT_LT(step().peak(), kSilent);
  // No play() follows: play on awake has to start the sound again when the object is reactivated.
  s.object().setActive(true);
  EXPECT_GT(step().peak(), kAudible);
}

TEST_F(OpenAlBackendTest, PlayClipAtSoundsOnceAndItsObjectGoes) {
  const AudioClip c = clip("tone.wav", 0.5f);
  scene.start();
  // The test keeps no source of its own, so it follows the sound by the mix and the voice count
  // alone. A clip of 0.5 s fills two frames.
  during([&] { playClipAt(scene, c, {0, 0, 0}); });
  EXPECT_GT(step().peak(), kAudible);
  EXPECT_GT(step().peak(), kAudible);
  EXPECT_LT(step().peak(), kSilent);
  EXPECT_EQ(backend->voiceCount(), 0u);
}

TEST_F(OpenAlBackendTest, SpatialSourcesPanByWhereTheListenerFaces) {
  const AudioClip c = clip("tone.wav");
  struct Case {
    const char* name;
    Vec3 listenerForward;
    Vec3 sourceAt;
    int louder;  // -1 left, +1 right
  };
  // Right is up cross forward, which makes the scene left-handed: facing +Z it is +X, and facing
  // +X it is -Z. OpenAL's own axes are right-handed, so coordinates passed on unchanged would swap
  // the ears in these cases.
  const Case cases[] = {
      {"facing +Z, source to +X", {0, 0, 1}, {3, 0, 0}, +1},
      {"facing +Z, source to -X", {0, 0, 1}, {-3, 0, 0}, -1},
      {"facing -Z, source to +X", {0, 0, -1}, {3, 0, 0}, -1},
      {"facing +X, source to -Z", {1, 0, 0}, {0, 0, -3}, +1},
      {"facing +X, source to +Z", {1, 0, 0}, {0, 0, 3}, -1},
  };
  scene.start();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    backend->setListener({0, 0, 0}, k.listenerForward);
    AudioSource& s = source(&c);
    s.object().setPosition(k.sourceAt);
    s.setLoop(true);
    during([&] { s.play(); });
    step();
    const Mix mix = step();
    // The nearer ear must have over twice the RMS of the other, so a barely noticeable pan does
    // not pass.
    if (k.louder > 0)
      EXPECT_GT(mix.rmsRight, 2 * mix.rmsLeft);
    else
      EXPECT_GT(mix.rmsLeft, 2 * mix.rmsRight);
    s.object().destroy();
    step();
  }
}

TEST_F(OpenAlBackendTest, DistanceQuietensSpatialSourcesOnly) {
  const AudioClip c = clip("tone.wav");
  scene.start();
  // Measures one source alone: it is destroyed and flushed before returning, so the next
  // measurement does not include it.
  auto loudnessAt = [&](Vec3 at, bool spatial) {
    AudioSource& s = source(&c);
    s.object().setPosition(at);
    s.setSpatial(spatial);
    s.setLoop(true);
    during([&] { s.play(); });
    step();
    const Mix mix = step();
    s.object().destroy();
    step();
    return mix;
  };
  const Mix near = loudnessAt({0, 0, 2}, true);
  const Mix far = loudnessAt({0, 0, 40}, true);
  // Twenty times the distance must cost more than a factor of five in loudness.
  EXPECT_LT(far.rms(), near.rms() / 5);
  // Not spatial: the same in both ears, wherever its object is.
  const Mix flat = loudnessAt({30, 0, 0}, false);
  EXPECT_GT(flat.rms(), kAudible);
  EXPECT_NEAR(flat.rmsLeft, flat.rmsRight, flat.rms() * 1e-3f);
}

TEST_F(OpenAlBackendTest, AClipFileIsDecodedOnceAndAnUnreadableOneWarnsOnce) {
  const AudioClip a = clip("tone.wav");
  // A second clip object naming the same file, which shows that decoded sound is shared by file
  // and not by clip.
  const AudioClip b = makeClip(1.0f, "tone.wav");
  const AudioClip missing = makeClip(1.0f, "missing.wav");
  AudioSource& sa = source(&a);
  AudioSource& sb = source(&b);
  AudioSource& sm = source(&missing);
  scene.start();
  for (int i = 0; i < 3; ++i) {
    during([&] { sa.play(); });
    during([&] { sb.play(); });
    during([&] { sm.play(); });
    step();
  }
  // After three rounds of plays the two good clips count as one and the missing file adds none.
  // Its failure has to be remembered, or each round would log it again.
  EXPECT_EQ(backend->clipCount(), 1u);
  EXPECT_EQ(log.countContaining("missing.wav"), 1u);

  // The unreadable clip alone is silent.
  sa.stop();
  sb.stop();
  during([&] { sm.play(); });
  EXPECT_LT(step().peak(), kSilent);
}

TEST_F(OpenAlBackendTest, ASteadyFrameAllocatesNothing) {
  const AudioClip hum = clip("hum.wav");
  const AudioClip shot = clip("shot.wav", 2.0f);
  AudioSource& engine = source(&hum);
  engine.setLoop(true);
  AudioSource& other = source(nullptr, "Child", &engine.object());
  scene.start();
  during([&] {
    engine.play();
    other.playOneShot(&shot);
  });
  // Voices and buffers may be allocated while the sounds start; these frames get that out of the
  // way.
  step();
  step();
  // Changed volume and position give render() something to pass on, so the count covers more than
  // an idle frame.
  engine.setVolume(0.5f);
  engine.object().setPosition({3, 0, 1});
  // The scene's frame runs before counting starts, because only render() is held to zero
  // allocations.
  frame();
  allocations = 0;
  counting = true;
  backend->render(scene);
  counting = false;
  EXPECT_EQ(allocations, 0);
  // Shows that both sounds were still playing while allocations were counted.
  EXPECT_EQ(backend->voiceCount(), 2u);
}

// Not on the loopback device: the backend must cope with no device at all.
using OpenAlNoDeviceTest = AudioTest;

TEST_F(OpenAlNoDeviceTest, WithoutADeviceItSaysSoOnceAndDoesNothing) {
  OpenAlBackend::Options options;
  options.deviceName = "hh-test: no such device";
  OpenAlBackend backend(log, options);
  EXPECT_FALSE(backend.active());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("sound: no audio device ("), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("); running silent"), std::string::npos) << log.lines()[0].text;

  const AudioClip c = makeClip(1.0f);
  AudioSource& s = source(&c);
  scene.start();
  s.play();
  backend.setListener({1, 2, 3}, {0, 0, 1});
  // Filled with ones so that the zeros checked below prove renderLoopback() clears the buffer even
  // when it returns false.
  std::vector<float> out(64, 1.0f);
  for (int i = 0; i < 3; ++i) {
    frame();
    backend.render(scene);
  }
  EXPECT_FALSE(backend.renderLoopback(out));
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
  EXPECT_EQ(backend.voiceCount(), 0u);
  // Still the one line from construction: rendering without a device must not log again each
  // frame.
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace audiotest

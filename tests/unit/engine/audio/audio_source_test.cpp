/*
 * Checks the playhead and life cycle of audio sources without producing sound: starting, pausing,
 * stopping, looping, one-shots, and the temporary objects behind clips played at a point. Tests
 * create sources through the shared fixture, start the scene, and step it in 0.25 s frames, so
 * clip lengths translate into exact frame counts. Playing depends on the scene being live and the
 * source being active and enabled, which is why the order of start, play and activation matters.
 * Clips are held by pointer and live on the test's stack for as long as they are used.
 */
#include "engine/audio/audio_source.h"

#include <cmath>
#include <functional>
#include <limits>

#include "audio_fixture.h"

namespace audiotest {
namespace {

// Runs a hook in its per-frame callback, to act from inside a frame.
class Hook : public Component {
 public:
  // May be left empty or cleared again, which makes the component do nothing.
  std::function<void()> onEachFrame;

 protected:
  void onFrame() override {
    // Calling an empty std::function throws, hence the check.
    if (onEachFrame) onEachFrame();
  }
};

using AudioSourceTest = AudioTest;

TEST_F(AudioSourceTest, AClipThatDoesNotLoopStopsAfterItsLengthScaledByPitch) {
  const AudioClip clip = makeClip(1.0f);
  struct Case {
    float pitch;
    int framesPlaying;  // 0.25 s frames before the clip ends
  };
  // The frame count is length / (0.25 * pitch), rounded up. At pitch 3 a frame covers 0.75 s, so
  // the first leaves the clip playing and the second passes its end.
  for (const Case c : {Case{1, 4}, Case{2, 2}, Case{0.5f, 8}, Case{3, 2}}) {
    SCOPED_TRACE(c.pitch);
    AudioSource& s = source(&clip);
    s.setPitch(c.pitch);
    // Only the first case starts the scene; the later sources are added to a live one.
    if (!scene.live()) scene.start();
    s.play();
    frames(c.framesPlaying - 1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.playbackTime(), (c.framesPlaying - 1) * kFrame * c.pitch);
    frame();
    EXPECT_FALSE(s.isPlaying());
    // A finished clip rewinds to 0 rather than resting at its length.
    EXPECT_EQ(s.playbackTime(), 0.0f);
  }
}

TEST_F(AudioSourceTest, ALoopingClipWraps) {
  const AudioClip clip = makeClip(1.0f);
  AudioSource& s = source(&clip);
  s.setLoop(true);
  scene.start();
  s.play();
  frames(5);
  EXPECT_TRUE(s.isPlaying());
  // Five frames make 1.25 s, which wraps to 0.25.
  EXPECT_FLOAT_EQ(s.playbackTime(), 0.25f);
  // Several lengths in one frame still land inside the clip.
  s.setPitch(10);
  frame();
  EXPECT_TRUE(s.isPlaying());
  // The frame adds 0.25 * 10 = 2.5 to 0.25, giving 2.75. Taking off one length would leave 1.75,
  // outside the clip, so whole lengths have to be removed until 0.75 remains.
  EXPECT_FLOAT_EQ(s.playbackTime(), 0.75f);
}

TEST_F(AudioSourceTest, ThePlayheadRunsOnUnscaledTime) {
  const AudioClip clip = makeClip(1.0f);
  AudioSource& s = source(&clip);
  scene.start();
  s.play();
  // This zeroes the scaled frame time while the unscaled one stays at 0.25 s, so sound goes on
  // when the game is paused.
  time.timeScale = 0;
  frames(2);
  EXPECT_FLOAT_EQ(s.playbackTime(), 0.5f);
}

TEST_F(AudioSourceTest, SixtyFramesOfASixtiethEndAOneSecondClip) {
  const AudioClip clip = makeClip(1.0f);
  AudioSource& s = source(&clip);
  scene.start();
  s.play();
  // The end check needs some tolerance for rounding, or the clip would last a 61st frame. The
  // tolerance must also stay well below a frame, as the clip still plays after 59.
  for (int i = 0; i < 59; ++i) frame(1.0f / 60);
  EXPECT_TRUE(s.isPlaying());
  frame(1.0f / 60);  // the float sum falls a hair short of 1
  EXPECT_FALSE(s.isPlaying());
}

// Started during a frame, the clip has not sounded yet at the end of that
// frame, whichever side of the source the starting component runs on.
TEST_F(AudioSourceTest, PlaybackCountsFromTheFrameAfterItStarts) {
  const AudioClip clip = makeClip(1.0f);
  // Creation order puts one hook ahead of both sources and the other behind them, so play() is
  // called from either side of the source's own update.
  Object& before = scene.createObject("Before");
  Hook& early = before.addComponent<Hook>();
  AudioSource& a = source(&clip, "A");
  AudioSource& b = source(&clip, "B");
  Hook& late = scene.createObject("After").addComponent<Hook>();
  scene.start();
  frame();  // first frames
  early.onEachFrame = [&] { a.play(); };
  late.onEachFrame = [&] { b.play(); };
  frame();
  // Left in place, the hooks would call play() again in the next frame and hold both playheads at
  // the start.
  early.onEachFrame = late.onEachFrame = nullptr;
  EXPECT_EQ(a.playbackTime(), 0.0f);
  EXPECT_EQ(b.playbackTime(), 0.0f);
  frame();
  EXPECT_FLOAT_EQ(a.playbackTime(), 0.25f);
  EXPECT_FLOAT_EQ(b.playbackTime(), 0.25f);
}

TEST_F(AudioSourceTest, StopResetsAndPlayStartsOver) {
  const AudioClip clip = makeClip(2.0f);
  AudioSource& s = source(&clip);
  scene.start();
  s.play();
  frames(3);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.playbackTime(), 0.0f);
  // A further frame shows that the stopped playhead does not creep on.
  frame();
  EXPECT_EQ(s.playbackTime(), 0.0f);
  s.play();
  frames(2);
  s.play();  // again while playing: from the start
  EXPECT_EQ(s.playbackTime(), 0.0f);
  // Two seconds are eight frames, counted from the second play(). Had it not rewound, the two
  // frames already played would end the clip after six.
  frames(7);
  EXPECT_TRUE(s.isPlaying());
  frame();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlayhead) {
  const AudioClip clip = makeClip(1.0f);
  AudioSource& s = source(&clip);
  scene.start();
  s.play();
  frames(2);
  s.pause();
  // Ten frames are 2.5 s, longer than the clip, so a playhead that kept running would have ended
  // it.
  frames(10);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  EXPECT_FLOAT_EQ(s.playbackTime(), 0.5f);
  s.unpause();
  // Half a second is left, which is two frames: one still playing, one that ends it.
  frame();
  EXPECT_TRUE(s.isPlaying());
  frame();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingTheObjectOrAParentStops) {
  const AudioClip clip = makeClip(10.0f);
  Object& rig = scene.createObject("Rig");
  AudioSource& own = source(&clip, "Own");
  AudioSource& child = source(&clip, "Child", &rig);
  scene.start();
  own.play();
  child.play();
  own.playOneShot(&clip);
  frame();
  // One source is switched off directly, the other through its parent. Both must stop at once,
  // before another frame runs, and the one-shot goes with them.
  own.object().setActive(false);
  rig.setActive(false);
  EXPECT_FALSE(own.isPlaying());
  EXPECT_FALSE(child.isPlaying());
  EXPECT_TRUE(own.oneShots().empty());
  // Active again, a source without play on awake stays silent.
  own.object().setActive(true);
  rig.setActive(true);
  frames(2);
  EXPECT_FALSE(own.isPlaying());
  EXPECT_FALSE(child.isPlaying());
  EXPECT_EQ(own.playbackTime(), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWithTheSceneAndOnEveryActivation) {
  const AudioClip clip = makeClip(10.0f);
  AudioSource& s = source(&clip);
  s.setPlayOnAwake(true);
  EXPECT_FALSE(s.isPlaying());  // not live yet
  scene.start();
  EXPECT_TRUE(s.isPlaying());
  frames(4);
  // Off and on again within one frame still counts as a new activation, so the clip restarts from
  // 0 instead of carrying on from 1 s.
  s.object().setActive(false);
  s.object().setActive(true);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.playbackTime(), 0.0f);
}

TEST_F(AudioSourceTest, ADisabledSourceStopsAndDoesNotAdvance) {
  const AudioClip clip = makeClip(10.0f);
  AudioSource& s = source(&clip);
  scene.start();
  s.play();
  frame();
  s.setEnabled(false);
  EXPECT_FALSE(s.isPlaying());
  s.play();  // ignored while disabled
  frames(2);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.playbackTime(), 0.0f);
  // Set while the source is disabled, the flag takes effect when it is enabled: enabling counts as
  // an awakening too.
  s.setPlayOnAwake(true);
  s.setEnabled(true);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayNeedsAClipWithALengthAndAnActiveObject) {
  const AudioClip empty = makeClip(0.0f, "assets/audio/silence.wav");
  const AudioClip clip = makeClip(1.0f);
  AudioSource& none = source(nullptr, "None");
  AudioSource& zero = source(&empty, "Zero");
  AudioSource& hidden = source(&clip, "Hidden");
  // Deactivated before the scene starts, so this source has never been active when play() is
  // called on it.
  hidden.object().setActive(false);
  scene.start();
  none.play();
  zero.play();
  hidden.play();
  zero.playOneShot(&empty);
  none.playOneShot(nullptr);
  EXPECT_FALSE(none.isPlaying());
  EXPECT_FALSE(zero.isPlaying());
  EXPECT_FALSE(hidden.isPlaying());
  EXPECT_TRUE(zero.oneShots().empty());
  EXPECT_TRUE(none.oneShots().empty());
  // One message comes from play() and one from playOneShot(). A missing clip is ignored as well,
  // but does not count towards this message.
  EXPECT_EQ(log.countContaining("/Zero: audio clip \"assets/audio/silence.wav\" has no positive length"), 2u);
  // Activated later without play on awake, the earlier play() did not stick.
  hidden.object().setActive(true);
  EXPECT_FALSE(hidden.isPlaying());
}

TEST_F(AudioSourceTest, AnotherClipStopsTheMainClipButTheSameOneDoesNot) {
  // The clips have equal contents, so the source must tell them apart by address, not by file or
  // length.
  const AudioClip first = makeClip(10.0f);
  const AudioClip second = makeClip(10.0f);
  AudioSource& s = source(&first);
  scene.start();
  s.play();
  s.playOneShot(&first);
  frame();
  s.setClip(&first);
  EXPECT_TRUE(s.isPlaying());
  s.setClip(&second);
  EXPECT_FALSE(s.isPlaying());
  // Changing the main clip does not cut off one-shots already sounding.
  EXPECT_EQ(s.oneShots().size(), 1u);
  s.play();
  ASSERT_TRUE(s.isPlaying());
  EXPECT_EQ(s.clip(), &second);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndEndOnTheirOwn) {
  const AudioClip music = makeClip(10.0f);
  const AudioClip horn = makeClip(0.5f);
  const AudioClip bang = makeClip(1.0f);
  AudioSource& s = source(&music);
  scene.start();
  s.play();
  frame();
  s.playOneShot(&horn, 0.5f);
  s.playOneShot(&bang);
  ASSERT_EQ(s.oneShots().size(), 2u);
  EXPECT_EQ(s.oneShots()[0].volume, 0.5f);
  // After two frames the horn's 0.5 s are over and it is removed, which moves the bang to index 0.
  frames(2);
  ASSERT_EQ(s.oneShots().size(), 1u);
  EXPECT_EQ(s.oneShots()[0].clip, &bang);
  EXPECT_FLOAT_EQ(s.oneShots()[0].time, 0.5f);
  frames(2);
  EXPECT_TRUE(s.oneShots().empty());
  EXPECT_TRUE(s.isPlaying());
  // Five frames since play(): one-shots neither pause nor shift the main clip.
  EXPECT_FLOAT_EQ(s.playbackTime(), 1.25f);
  s.playOneShot(&bang);
  s.stop();
  // stop() silences the one-shots along with the main clip.
  EXPECT_TRUE(s.oneShots().empty());
}

TEST_F(AudioSourceTest, VolumeReadsWithinZeroToOne) {
  AudioSource& s = source(nullptr);
  struct Case {
    float stored, read;
  };
  // NaN needs its own handling: comparisons with it are false, so an ordinary clamp would pass it
  // through.
  for (const Case c : {Case{-1, 0}, Case{0.4f, 0.4f}, Case{3, 1}, Case{std::nanf(""), 0}}) {
    s.setVolume(c.stored);
    EXPECT_EQ(s.volume(), c.read) << c.stored;
  }
}

TEST_F(AudioSourceTest, TheSourceSitsAtItsObjectsWorldPosition) {
  Object& truck = scene.createObject("Truck");
  truck.setPosition({10, 0, 5});
  AudioSource& horn = source(nullptr, "Horn", &truck);
  horn.object().setLocalPosition({0, 2, 1});
  // The parent is neither turned nor scaled, so the offsets simply add: (10 + 0, 0 + 2, 5 + 1).
  EXPECT_EQ(horn.position(), Vec3(10, 2, 6));
  EXPECT_TRUE(horn.spatial());
}

TEST_F(AudioSourceTest, AClipPlayedAtAPointDestroysItsObjectWhenItEnds) {
  const AudioClip clip = makeClip(0.5f);
  scene.start();
  frame();
  // Counted beforehand so the test measures the one object that playClipAt adds.
  const std::size_t before = scene.objectCount();
  AudioSource& s = playClipAt(scene, clip, {1, 2, 3}, 0.8f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.position(), Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(s.volume(), 0.8f);
  EXPECT_TRUE(s.spatial());
  EXPECT_FALSE(s.loop());
  EXPECT_EQ(scene.objectCount(), before + 1);
  frame();
  EXPECT_EQ(scene.objectCount(), before + 1);
  frame();
  // The clip's 0.5 s end in the second frame, and the object is gone by the end of that same
  // frame.
  EXPECT_EQ(scene.objectCount(), before);
  EXPECT_TRUE(scene.findAll<AudioSource>(true).empty());
}

TEST_F(AudioSourceTest, AClipPlayedAtAPointGoesWhenStopped) {
  const AudioClip clip = makeClip(5.0f);
  scene.start();
  // Stopping early must release the object just as reaching the end does, or it would stay in the
  // scene for good.
  playClipAt(scene, clip, {}, 1).stop();
  frame();
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(AudioSourceTest, AClipPlayedAtAPointBeforeTheSceneStartsPlaysWithIt) {
  const AudioClip clip = makeClip(0.25f);
  AudioSource& s = playClipAt(scene, clip, {}, 1);
  EXPECT_FALSE(s.isPlaying());
  // Frames run before the scene is live must not make the waiting object look finished and get it
  // destroyed.
  frames(3);
  EXPECT_EQ(scene.objectCount(), 1u);
  scene.start();
  EXPECT_TRUE(s.isPlaying());
  frame();
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(AudioSourceTest, AClipWithoutLengthPlayedAtAPointLeavesNoObject) {
  const AudioClip clip = makeClip(0.0f);
  scene.start();
  playClipAt(scene, clip, {}, 1);
  // The clip never starts, so no end of playback can trigger the cleanup; the object must go all
  // the same.
  frame();
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(AudioSourceTest, AReferenceReadsNullOnceItsSourceIsFreed) {
  AudioSource& s = source(nullptr);
  Object& keep = scene.createObject("Keep");
  AudioSource& other = keep.addComponent<AudioSource>();
  // The two references cover two ways to lose a source: its whole object is destroyed, or only the
  // component while its object stays.
  const AudioSourceRef ref = &s;
  const AudioSourceRef toOther = &other;
  scene.start();
  EXPECT_EQ(ref.get(), &s);
  s.object().destroy();
  EXPECT_EQ(ref.get(), &s);  // destroys are deferred to the end of the frame
  other.destroy();
  frame();
  // From here on the plain references s and other dangle; only the AudioSourceRef values may still
  // be read.
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(ref);
  EXPECT_EQ(toOther.get(), nullptr);
  EXPECT_EQ(AudioSourceRef(nullptr).get(), nullptr);
}

}  // namespace
}  // namespace audiotest

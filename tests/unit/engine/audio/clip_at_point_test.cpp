#include "engine/audio/clip_at_point.h"

#include "audio_fixture.h"

namespace audiotest {
namespace {

class ClipAtPointTest : public AudioTest {};

// The clip sounds where it was asked for, for its length, and the object
// that carried it is gone once it has played out.
TEST_F(ClipAtPointTest, SoundsAtThePointThenGoes) {
  scene.start();
  const AudioClip clip = makeClip(0.5f);
  AudioSource& source = playClipAtPoint(scene, clip, {3, 1, -2}, 0.5f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(source.spatial());
  EXPECT_EQ(source.position(), Vec3(3, 1, -2));
  EXPECT_FLOAT_EQ(source.volume(), 0.5f);
  frame();
  EXPECT_NE(scene.findByPath("/Clip At Point"), nullptr);
  frames(3);
  EXPECT_EQ(scene.findByPath("/Clip At Point"), nullptr);
}

// A clip that cannot play (no length) leaves nothing behind.
TEST_F(ClipAtPointTest, AClipThatCannotPlayLeavesNothing) {
  scene.start();
  const AudioClip silent = makeClip(0);
  playClipAtPoint(scene, silent, {0, 0, 0});
  frame();
  EXPECT_EQ(scene.findByPath("/Clip At Point"), nullptr);
}

}  // namespace
}  // namespace audiotest

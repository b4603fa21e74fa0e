#include "engine/input/keyboard.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Keyboard, AKeyGoesDownForOneFrameAndIsHeldUntilReleased) {
  Keyboard keys;
  EXPECT_TRUE(keys.idle());
  keys.press("W");
  keys.press("W");  // a repeat changes nothing
  EXPECT_TRUE(keys.wentDown("W"));
  EXPECT_TRUE(keys.held("W"));
  EXPECT_FALSE(keys.held("S"));
  keys.endFrame();
  EXPECT_FALSE(keys.wentDown("W"));
  EXPECT_TRUE(keys.held("W"));
  EXPECT_FALSE(keys.idle());
  keys.release("W");
  EXPECT_FALSE(keys.held("W"));
  EXPECT_TRUE(keys.idle());
}

// Muted, the keyboard reads as idle whatever is pressed; a key held through
// the mute reads as held again after it, one released under it does not.
TEST(Keyboard, AMutedKeyboardReadsNoKeyAndFollowsThemUnderneath) {
  Keyboard keys;
  keys.press("W");
  keys.press("Space");
  keys.endFrame();
  keys.setMuted(true);
  keys.press("P");
  EXPECT_FALSE(keys.wentDown("P"));
  EXPECT_FALSE(keys.held("W"));
  EXPECT_TRUE(keys.idle());
  keys.release("Space");
  keys.endFrame();
  keys.setMuted(false);
  EXPECT_TRUE(keys.held("W"));
  EXPECT_TRUE(keys.held("P"));
  EXPECT_FALSE(keys.wentDown("P"));  // it went down under the mute
  EXPECT_FALSE(keys.held("Space"));
}

}  // namespace
}  // namespace engine

// The screen fade runs by itself each time it is shown: in, hold, out, hidden.

#include "engine/ui/fade_in_out.h"

#include <gtest/gtest.h>

#include "engine/ui/panel.h"
#include "interface_fixture.h"

namespace uitest {
namespace {

// The overlay is made inactive before the timings are set, so the setActive(true) in each test is
// what starts the fade. The three lengths add up to 2 s.
class FadeTest : public InterfaceTest {
 protected:
  FadeTest() {
    overlay.setActive(false);
    panel.setColor({0, 0, 0, 1});
    fade.fadeIn = 0.5f;
    fade.hold = 1;
    fade.fadeOut = 0.5f;
  }
  // The clock moves before the scene runs, so a frame sees its own step and n calls mean n * 0.1 s
  // of fade.
  void frames(int count, float step = 0.1f) {
    for (int i = 0; i < count; ++i) {
      time.frameTime = step;
      time.time += step;
      scene.runFirstFrames();
      scene.runFrame();
    }
  }
  float alpha() const { return panel.color().a; }

  Object& overlay = scene.createObject("Fade", &canvas);
  Panel& panel = overlay.addComponent<Panel>();
  FadeInOut& fade = overlay.addComponent<FadeInOut>();
};

TEST_F(FadeTest, ShowingTheFadeRampsInHoldsRampsOutAndHidesIt) {
  overlay.setActive(true);
  EXPECT_FLOAT_EQ(alpha(), 0);
  frames(2);
  // 0.2 s into a 0.5 s fade-in is 0.4.
  EXPECT_NEAR(alpha(), 0.4f, 1e-5f);
  frames(5);
  EXPECT_FLOAT_EQ(alpha(), 1);
  frames(10);  // 1.7 s
  // The fade-out began at 1.5 s, so 0.2 of its 0.5 s is gone.
  EXPECT_NEAR(alpha(), 0.6f, 1e-4f);
  EXPECT_TRUE(overlay.activeSelf());
  frames(3);  // 2.0 s
  EXPECT_FALSE(overlay.activeSelf());
}

TEST_F(FadeTest, ShowingItAgainStartsAgainFromClear) {
  overlay.setActive(true);
  frames(10);
  overlay.setActive(false);
  overlay.setActive(true);
  EXPECT_FLOAT_EQ(fade.elapsed(), 0);
  EXPECT_FLOAT_EQ(alpha(), 0);
  // 1.9 s is just short of the end. Had the first second still counted, the overlay would be
  // hidden by now.
  frames(19);
  EXPECT_TRUE(overlay.activeSelf());
}

TEST_F(FadeTest, AZeroLengthFadeHidesOnItsFirstFrame) {
  fade.fadeIn = 0;
  fade.hold = 0;
  fade.fadeOut = 0;
  overlay.setActive(true);
  frames(1);
  EXPECT_FALSE(overlay.activeSelf());
}

}  // namespace
}  // namespace uitest

/*
 * Checks the limits on an image's fill amount and a slider's value, and how touches turn into
 * slider values. The first two tests use bare components without a scene; the others put a slider
 * on a canvas and send touches to it, while a tally counts change notifications. A finger's x
 * becomes a fraction of the drawn width, which is mapped onto the slider's range, clamped, and
 * rounded when whole numbers are on. setValueSilently() sets a starting value without adding to
 * the tally.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/slider.h"
#include "interface_fixture.h"

namespace uitest {
namespace {

using Phase = Touch::Phase;
// NaN compares false with every number, so a clamp built from plain comparisons can let it
// through. The tables expect it to end up as 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ImageFill, SetFillAmountClampsToUnitInterval) {
  struct {
    float set, expected;
  } const cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 1}, {kNaN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    Image image;
    image.setFillAmount(c.set);
    EXPECT_EQ(image.fillAmount(), c.expected);
  }
}

TEST(SliderValue, SetValueClampsAndRounds) {
  struct {
    float min, max;
    bool whole;
    float set, expected;
  } const cases[] = {
      {0, 1, false, 0.3f, 0.3f},      {0, 1, false, 1.5f, 1}, {0, 1, false, -2, 0},
      {0, 1, false, kNaN, 0},         {-5, 5, false, -7, -5}, {0, 10, true, 2.5f, 3},
      {0, 10, true, 9.6f, 10},        {0, 10, true, 12, 10},  {0.5f, 3.5f, true, 0.6f, 1},
      {0.2f, 0.8f, true, 0.5f, 0.5f},  // no whole number in range: clamped only
  };
  // In 0..10 the value 2.5 becomes 3, so this half goes up and not to the even neighbour. In
  // 0.2..0.8 both 0 and 1 lie outside the range, so 0.5 stays as it is.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.set);
    Slider slider;
    // Range and rounding mode go in before the value, so that the value is limited by this case's
    // settings and not by the defaults.
    slider.setRange(c.min, c.max);
    slider.setWholeNumbers(c.whole);
    slider.setValueSilently(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expected);
  }
}

class SliderTest : public InterfaceTest {
 protected:
  // A slider 400 units wide from x = 100 to 500.
  SliderTest()
      : slider(makeImage("Volume", canvas, {100, 0}, {400, 50}).addComponent<Slider>()),
        tally(scene.createObject("Counter").addComponent<Tally>()) {
    slider.onValueChanged().push_back(addTo(tally, 1));
  }

  Slider& slider;
  Tally& tally;
};

TEST_F(SliderTest, PressSetsValueFromFingerX) {
  struct {
    float min, max;
    bool whole;
    float x, expected;
  } const cases[] = {
      {0, 1, false, 100, 0},       {0, 1, false, 200, 0.25f}, {0, 1, false, 300, 0.5f}, {0, 1, false, 500, 1},
      {10, 20, false, 400, 17.5f}, {0, 10, true, 230, 3},     {0, 10, true, 245, 4},
  };
  // With whole numbers on 0..10, x = 230 gives (230 - 100) / 400 = 0.325, so 3.25, which rounds to
  // 3; x = 245 gives 3.625, which rounds to 4. On 10..20, x = 400 gives 10 + 0.75 * 10 = 17.5.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " at " << c.x);
    slider.setRange(c.min, c.max);
    slider.setWholeNumbers(c.whole);
    // The slider is shared by all cases, so it goes back to the minimum to keep the previous
    // result from passing for this one.
    slider.setValueSilently(c.min);
    tap(0, {c.x, 25});
    EXPECT_FLOAT_EQ(slider.value(), c.expected);
  }
}

TEST_F(SliderTest, DragFollowsTheFingerClampedAndNotifiesOnlyOnChange) {
  touch(0, Phase::began, {300, 25});
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  EXPECT_EQ(tally.calls, 1);
  touch(0, Phase::moved, {300, 200});  // off the slider vertically: same x, same value
  EXPECT_EQ(tally.calls, 1);
  // (900 - 100) / 400 is 2, clamped to 1: the drag goes on outside the slider and this is the
  // second change.
  touch(0, Phase::moved, {900, 25});
  EXPECT_FLOAT_EQ(slider.value(), 1);
  touch(0, Phase::moved, {950, 25});  // still clamped at the maximum
  EXPECT_EQ(tally.calls, 2);
  touch(0, Phase::moved, {0, 25});
  EXPECT_FLOAT_EQ(slider.value(), 0);
  touch(0, Phase::ended, {0, 25});
  EXPECT_EQ(tally.calls, 3);
  touch(0, Phase::moved, {300, 25});  // lifted: no longer attached
  EXPECT_FLOAT_EQ(slider.value(), 0);
}

TEST_F(SliderTest, SetValueNotifiesOnChangeSilentlyDoesNot) {
  slider.setValue(0.5f);
  slider.setValue(0.5f);
  // 7 is clamped to 1, which still differs from 0.5 and counts as the second change; the repeated
  // 0.5 before it does not count.
  slider.setValue(7);
  EXPECT_EQ(tally.calls, 2);
  slider.setValueSilently(0.2f);
  EXPECT_EQ(tally.calls, 2);
  EXPECT_FLOAT_EQ(slider.value(), 0.2f);
}

TEST_F(SliderTest, NonInteractableSliderSwallowsTouchesAndKeepsItsValue) {
  slider.setInteractable(false);
  // Code can still set the value of a slider that is not interactable; it is touches that have no
  // effect.
  slider.setValueSilently(0.5f);
  touch(0, Phase::began, {150, 25});
  touch(0, Phase::moved, {450, 25});
  touch(0, Phase::ended, {450, 25});
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  EXPECT_EQ(tally.calls, 0);
}

TEST_F(SliderTest, OnlyTheFirstFingerDrags) {
  touch(1, Phase::began, {200, 25});
  // If the second finger counted, its press would give 0.75 and its move 0.875. The value stays at
  // the first finger's 0.25.
  touch(2, Phase::began, {400, 25});
  touch(2, Phase::moved, {450, 25});
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  touch(1, Phase::moved, {300, 25});
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
}

TEST_F(SliderTest, ScaledScreenGivesTheSameValue) {
  // On 1280x720 the slider spans screen x 66.7..333.3; its middle is 200.
  const Vec2 screen{1280, 720};
  // The canvas is drawn at two thirds of its size, so (200 - 66.7) / 266.7 is one half. The
  // touch's y lies 20 pixels from the 720 edge, or 30 canvas units, within the slider's height of
  // 50.
  const Touch press{0, Phase::began, {200, 700}};
  input.dispatch(scene, std::span(&press, 1), screen);
  EXPECT_NEAR(slider.value(), 0.5f, 1e-4f);
}

TEST_F(SliderTest, AHalfScaleSliderTakesItsValueAcrossTheRectItIsDrawnIn) {
  // Half scale about its left end: x 100..300.
  slider.object().find<RectElement>()->setPivot({0, .5f});
  slider.object().find<RectElement>()->setPosition({100, 25});
  slider.object().setLocalScale({.5f, .5f, 1});
  // The drawn width is now 200, so x = 150 gives 50 / 200 = 0.25. Dividing by the unscaled 400
  // would give 0.125.
  tap(0, {150, 25});
  EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
  tap(0, {300, 25});
  EXPECT_NEAR(slider.value(), 1, 1e-4f);
}

}  // namespace
}  // namespace uitest

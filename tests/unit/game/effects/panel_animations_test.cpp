// Panels that slide in, count up and pop in, in the real application's
// frames (1/60 s each) over the menu scene.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "../game_fixture.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/text.h"
#include "game/effects/qk_button_slide_animation.h"
#include "game/effects/qk_count_animation.h"
#include "game/effects/qk_ui_animation.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using From = QK_ButtonSlideAnimation::SlideFrom;

// Builds panels under the menu's canvas, switches them on and steps frames to see where the
// animations have taken them. Enabling a panel whose actWhenEnabled is set starts its motion, and
// endedAnimation marks the end, which is also what a chained slide waits for. A slide with a
// counter below it ends only when the count does. Times are checked a little before and a little
// after the expected moment, since motion advances in whole frames.
class PanelAnimationsTest : public testing::GameFixture {
 protected:
  // A hidden panel designed at `at` under the menu's canvas with a slide from `from`.
  QK_ButtonSlideAnimation& slidingPanel(const std::string& name, From from, Vec2 at = Vec2(0)) {
    Object& panel = scene().createObject(name, scene().findByPath("/Canvas"));
    // Switched off before the slide is added, so that the motion starts when the test activates
    // the panel and not while it is being built.
    panel.setActive(false);
    panel.addComponent<engine::RectElement>().setPosition(at);
    auto& slide = panel.addComponent<QK_ButtonSlideAnimation>();
    slide.slideFrom = from;
    slide.actWhenEnabled = true;
    return slide;
  }
  static Vec2 at(const QK_ButtonSlideAnimation& slide) {
    return slide.object().find<engine::RectElement>()->position();
  }
  // Adding a half rounds to the nearest frame. 0.55 s is meant to be 33 frames, and a product just
  // below 33 would otherwise be cut to 32.
  void seconds(float s) { runFrames(static_cast<int>(s * 60 + 0.5f)); }
};

// The times follow from distance over speed: 2000 / 4000 is 0.5 s from the sides and 1000 / 4000
// is 0.25 s from above or below.
TEST_F(PanelAnimationsTest, ASlideComesFromItsEdgeAtFourThousandUnitsASecond) {
  struct Case {
    From from;
    Vec2 start;
    float seconds;  // to arrive at the designed (0, 0)
  };
  const Case cases[] = {
      {From::Left, {-2000, 0}, 0.5f},
      {From::Right, {2000, 0}, 0.5f},
      {From::Top, {0, 1000}, 0.25f},
      {From::Buttom, {0, -1000}, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.from));
    QK_ButtonSlideAnimation& slide = slidingPanel("Panel", c.from);
    slide.object().setActive(true);
    EXPECT_EQ(at(slide), c.start);
    // Two frames early. A frame covers 4000 / 60, about 67 units, so the panel is still clearly
    // away from its place.
    seconds(c.seconds - 2.0f / 60);
    EXPECT_FALSE(slide.endedAnimation);
    EXPECT_GT(glm::length(at(slide)), 1.0f);
    seconds(3.0f / 60);
    EXPECT_TRUE(slide.endedAnimation);
    EXPECT_EQ(at(slide), Vec2(0));
    // The next case makes a panel of the same name, so this one is destroyed and a frame run
    // before it is created.
    slide.object().destroy();
    runFrames(1);
  }
}

TEST_F(PanelAnimationsTest, ShownAgainASlideJumpsBackToItsEdgeAndComesInAgain) {
  QK_ButtonSlideAnimation& slide = slidingPanel("Pause", From::Left, {100, 50});
  slide.object().setActive(true);
  seconds(0.2f);
  // 0.2 s at 4000 units a second is 800 units; 700 leaves room for a frame or so of delay.
  EXPECT_GT(at(slide).x, -2000 + 700);
  slide.object().setActive(false);
  slide.object().setActive(true);
  // Only the axis of the slide is moved. x goes to -2000 whatever the designed x is, and y keeps
  // its designed 50.
  EXPECT_EQ(at(slide), Vec2(-2000, 50));
  // From -2000 to 100 is 2100 units, or 0.525 s, slightly longer than for a panel designed at 0.
  seconds(0.6f);
  EXPECT_EQ(at(slide), Vec2(100, 50));
}

TEST_F(PanelAnimationsTest, WhileTheGameIsPausedTheSlideStillTakesHalfASecond) {
  QK_ButtonSlideAnimation& slide = slidingPanel("Pause", From::Left);
  // Slides must run on unscaled time, or a pause panel would never arrive while the game it pauses
  // stands still.
  app->setTimeScale(0);
  slide.object().setActive(true);
  seconds(0.55f);
  EXPECT_TRUE(slide.endedAnimation);
  EXPECT_EQ(at(slide), Vec2(0));
}

TEST_F(PanelAnimationsTest, AChainedSlideWaitsOffScreenUntilTheOneBeforeHasEnded) {
  QK_ButtonSlideAnimation& first = slidingPanel("First", From::Left);
  QK_ButtonSlideAnimation& second = slidingPanel("Second", From::Top);
  second.playWhenThisEnds = &first;
  second.object().setActive(true);
  // Four times what a slide from the top needs, so only the wait for the first panel can be
  // holding it at its edge.
  seconds(1);
  EXPECT_EQ(at(second), Vec2(0, 1000));
  first.object().setActive(true);
  seconds(0.55f);
  EXPECT_TRUE(first.endedAnimation);
  EXPECT_FALSE(second.endedAnimation);
  // The second slide starts when the first has ended and needs 0.25 s of its own.
  seconds(0.3f);
  EXPECT_TRUE(second.endedAnimation);
}

TEST_F(PanelAnimationsTest, ASlideWithACounterEndsWhenTheCounterReachesItsValue) {
  QK_ButtonSlideAnimation& slide = slidingPanel("Finish", From::Buttom);
  Object& money = scene().createObject("Money", &slide.object());
  money.addComponent<engine::RectElement>();
  money.addComponent<engine::Text>().setText("1,500");
  auto& counter = money.addComponent<QK_CountAnimation>();
  QK_ButtonSlideAnimation& after = slidingPanel("Next", From::Right);
  after.playWhenThisEnds = &slide;
  after.object().setActive(true);
  slide.object().setActive(true);
  runFrames(1);
  EXPECT_EQ(counter.originalText, "1,500");
  // Reads 1500 from the text with its thousands separator, then sets the text to 0 for the count
  // to start from.
  counter.GetNumber();
  EXPECT_FLOAT_EQ(counter.originalValue, 1500);
  EXPECT_EQ(money.find<engine::Text>()->text(), "0");
  seconds(0.3f);  // arrived: counting
  EXPECT_TRUE(counter.actNow);
  EXPECT_FALSE(slide.endedAnimation);
  // The slide took 0.25 s of about 1.3 s so far, so the count stands near 1050, well inside the
  // bounds checked below.
  seconds(1.0f);
  EXPECT_FALSE(slide.endedAnimation);
  const std::string running = money.find<engine::Text>()->text();  // the text shows the count
  EXPECT_EQ(running, std::to_string(static_cast<int>(std::lround(counter.targetValue))));
  EXPECT_GT(counter.targetValue, 500);
  EXPECT_LT(counter.targetValue, 1500);
  // Arrival at 0.25 s plus 1.5 s of counting makes 1.75 s, and this wait brings the total to about
  // 1.9 s.
  seconds(0.6f);  // 1500 at 1000 a second
  EXPECT_FLOAT_EQ(counter.targetValue, 1500);
  // The final text is the plain number; the separator of the original "1,500" does not come back.
  EXPECT_EQ(money.find<engine::Text>()->text(), "1500");
  EXPECT_TRUE(counter.endedAnimation);
  EXPECT_FALSE(counter.enabled());
  EXPECT_TRUE(slide.endedAnimation);
  seconds(0.6f);
  EXPECT_TRUE(after.endedAnimation);  // the chained panel came in then
}

// Spaces around the number, thousands separators and a sign on either side are accepted. An
// exponent, a currency sign or an empty text gives 0 instead of a partly read number.
TEST_F(PanelAnimationsTest, TheCounterReadsTheNumberItsTextShows) {
  struct Case {
    const char* shown;
    float value;
  };
  const Case cases[] = {
      {"1500", 1500}, {" 2,450.5 ", 2450.5f}, {"-30", -30}, {"30-", -30}, {"+7", 7}, {"1e3", 0}, {"12 $", 0},
      {"", 0}};
  Object& holder = scene().createObject("Holder", scene().findByPath("/Canvas"));
  holder.addComponent<engine::RectElement>();
  auto& text = holder.addComponent<engine::Text>();
  auto& counter = holder.addComponent<QK_CountAnimation>();
  runFrames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    text.setText(c.shown);
    counter.GetNumber();
    EXPECT_FLOAT_EQ(counter.originalValue, c.value);
    EXPECT_EQ(text.text(), "0");
  }
}

TEST_F(PanelAnimationsTest, APopInGrowsInItsSpeedAndHidesThreeSecondsLater) {
  Object& notice = scene().createObject("Notice", scene().findByPath("/Canvas"));
  notice.setActive(false);
  notice.addComponent<engine::RectElement>();
  // A scale other than 1 shows that the pop-in grows back to the object's own scale and not to a
  // fixed one.
  notice.setLocalScale(Vec3(2, 2, 1));
  auto& pop = notice.addComponent<QK_UI_Animation>();
  pop.actWhenEnabled = true;
  notice.setActive(true);
  EXPECT_EQ(notice.localScale(), Vec3(0));
  EXPECT_EQ(pop.originalLocalScale, Vec3(2, 2, 1));
  seconds(0.15f);  // speed 0.1 s
  EXPECT_TRUE(pop.endedAnimation);
  EXPECT_NEAR(glm::distance(notice.localScale(), Vec3(2, 2, 1)), 0, 1e-4f);
  // 2.85 s after it was shown, still inside the three seconds. The next wait brings it to 3.15 s,
  // which also covers the 0.1 s of growing.
  seconds(2.7f);
  EXPECT_TRUE(notice.activeSelf());
  seconds(0.3f);
  EXPECT_FALSE(notice.activeSelf());

  // Shown again, it pops in again, in a paused game too.
  app->setTimeScale(0);
  notice.setActive(true);
  EXPECT_EQ(notice.localScale(), Vec3(0));
  EXPECT_FALSE(pop.endedAnimation);
  seconds(0.15f);
  EXPECT_TRUE(pop.endedAnimation);
}

TEST_F(PanelAnimationsTest, CloseAnimShrinksAnObjectToNothingAndHidesIt) {
  Object& dialog = scene().createObject("Dialog", scene().findByPath("/Canvas"));
  dialog.addComponent<engine::RectElement>();
  Object& closer = scene().createObject("Closer", scene().findByPath("/Canvas"));
  closer.addComponent<engine::RectElement>();
  // Built by hand because slideFrom must be set before the component is attached. attach takes
  // over ownership, and the reference it returns is cast back to the concrete type.
  auto kind = std::make_unique<QK_UI_Animation>();
  kind->slideFrom = QK_UI_Animation::SlideFrom::Left;  // its own panel is left alone
  auto& anim = static_cast<QK_UI_Animation&>(closer.attach(std::move(kind)));
  runFrames(1);
  anim.CloseAnim(&dialog);
  EXPECT_TRUE(dialog.activeSelf());
  seconds(0.15f);
  EXPECT_FALSE(dialog.activeSelf());
  EXPECT_EQ(dialog.localScale(), Vec3(0));
  // CloseAnim works on the object it is given, so the panel that carries the component keeps its
  // scale.
  EXPECT_EQ(closer.localScale(), Vec3(1));
}

TEST_F(PanelAnimationsTest, ATweenOutlivesNoAnimationDestroyedWhileItRuns) {
  Object& notice = scene().createObject("Notice", scene().findByPath("/Canvas"));
  notice.addComponent<engine::RectElement>();
  auto& pop = notice.addComponent<QK_UI_Animation>();
  Object& dialog = scene().createObject("Dialog", scene().findByPath("/Canvas"));
  dialog.addComponent<engine::RectElement>();
  pop.Animate();
  // Two frames are about 0.03 s of a 0.1 s pop-in, so the growth is still running when the
  // component is destroyed.
  runFrames(2);  // growing
  pop.CloseAnim(&dialog);
  pop.destroy();
  seconds(0.5f);  // neither tween calls back into it
  // A close that had run to its end would have hidden the dialog, so its staying active shows that
  // the shrinking stopped with the component.
  EXPECT_TRUE(dialog.activeSelf());
  EXPECT_TRUE(notice.activeSelf());
}

}  // namespace
}  // namespace game

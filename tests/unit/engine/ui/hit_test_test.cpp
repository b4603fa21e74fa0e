/*
 * Builds small element trees on a canvas and checks which object a point reaches, given sibling
 * order, parentage, active and enabled state, raycast flags, local scale and canvas sort order.
 * Points are mostly written in canvas units and turned into pixels for the fixture's screen before
 * InterfaceInput::hitTest sees them; one test passes raw pixels on a smaller screen. Tests that
 * loop over cases deactivate what they made, since the scene lives on between cases. The
 * scaled-parent test goes through tap and touch, so it covers presses and clicks as well.
 */
#include <gtest/gtest.h>

#include "engine/ui/panel.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "interface_fixture.h"

namespace uitest {
namespace {

class HitTest : public InterfaceTest {
 protected:
  Object* hitAt(Vec2 canvasPoint) const { return input.hitTest(scene, toScreen(canvasPoint), kScreen); }
};

TEST_F(HitTest, ChildCoversParentAndMissesFallThrough) {
  Object& panel = makeElement("Panel", canvas, {0, 0}, {500, 500});
  panel.addComponent<Panel>();
  Object& child = makeImage("Child", panel, {100, 100}, {100, 100});
  EXPECT_EQ(hitAt({150, 150}), &child);
  // The child spans 100 to 200 on both axes, so (300, 300) is inside the panel alone.
  EXPECT_EQ(hitAt({300, 300}), &panel);
  EXPECT_EQ(hitAt({600, 600}), nullptr);
}

TEST_F(HitTest, LaterSiblingCoversEarlierUntilDeactivated) {
  Object& first = makeImage("First", canvas, {0, 0}, {200, 200});
  Object& second = makeImage("Second", canvas, {100, 100}, {200, 200});
  // (150, 150) lies in both rects, 0..200 and 100..300, so only sibling order can decide.
  EXPECT_EQ(hitAt({150, 150}), &second);
  EXPECT_EQ(hitAt({50, 50}), &first);
  second.setActive(false);
  EXPECT_EQ(hitAt({150, 150}), &first);
}

TEST_F(HitTest, InactiveParentHidesItsChildren) {
  Object& group = makeElement("Group", canvas, {0, 0}, {400, 400});
  makeImage("Inside", group, {0, 0}, {100, 100});
  group.setActive(false);
  EXPECT_EQ(hitAt({50, 50}), nullptr);
}

TEST_F(HitTest, OnlyEnabledGraphicsThatCatchTouchesAreHit) {
  // Back lies behind four 100-wide columns, each holding an element that should let the touch
  // through. Getting Back at x = 50, 150, 250 and 350 shows that the search goes on past the front
  // element.
  Object& back = makeImage("Back", canvas, {0, 0}, {400, 400});

  Object& see = makeImage("SeeThrough", canvas, {0, 0}, {100, 100});
  see.find<Image>()->setRaycastTarget(false);
  Object& label = makeElement("Label", canvas, {100, 0}, {100, 100});
  label.addComponent<Text>();  // text lets touches through by default
  Object& off = makeImage("Disabled", canvas, {200, 0}, {100, 100});
  off.find<Image>()->setEnabled(false);
  makeElement("Bare", canvas, {300, 0}, {100, 100});  // no graphic at all

  EXPECT_EQ(hitAt({50, 50}), &back);
  EXPECT_EQ(hitAt({150, 50}), &back);
  EXPECT_EQ(hitAt({250, 50}), &back);
  EXPECT_EQ(hitAt({350, 50}), &back);

  label.find<Text>()->setRaycastTarget(true);
  EXPECT_EQ(hitAt({150, 50}), &label);
}

TEST_F(HitTest, ControlsWithoutGraphicAreHitThroughTheirRect) {
  Object& back = makeImage("Back", canvas, {0, 0}, {400, 400});
  Object& button = makeElement("Button", canvas, {0, 0}, {100, 100});
  button.addComponent<Button>();
  Object& slider = makeElement("Slider", canvas, {100, 0}, {100, 100});
  slider.addComponent<Slider>();
  Object& hidden = makeImage("HiddenButton", canvas, {200, 0}, {100, 100});
  hidden.addComponent<Button>();
  hidden.find<Image>()->setRaycastTarget(false);  // a graphic that declines decides

  EXPECT_EQ(hitAt({50, 50}), &button);
  EXPECT_EQ(hitAt({150, 50}), &slider);
  EXPECT_EQ(hitAt({250, 50}), &back);
  button.find<Button>()->setEnabled(false);
  // Once disabled, the button no longer offers its rect, and with no graphic of its own the touch
  // goes on to Back.
  EXPECT_EQ(hitAt({50, 50}), &back);
}

TEST_F(HitTest, TouchesLandOnTheScaledRect) {
  // Unscaled, the image covers (100, 100)..(300, 300), centred on (200, 200).
  struct Case {
    const char* name;
    Vec3 scale;
    Vec2 point;
    bool hit;
  };
  // Half scale about (200, 200) gives (150, 150)..(250, 250), and double scale gives (0, 0)..(400,
  // 400). A negative scale must still give a rect with positive extents, and a zero scale leaves
  // no area to hit.
  const Case cases[] = {
      {"half scale, inside the unscaled rect only", {.5f, .5f, 1}, {120, 120}, false},
      {"half scale, inside the scaled rect", {.5f, .5f, 1}, {180, 220}, true},
      {"double scale, outside the unscaled rect", {2, 2, 1}, {20, 380}, true},
      {"double scale, beyond the scaled rect", {2, 2, 1}, {410, 200}, false},
      {"mirrored, the same rect", {-1, 1, 1}, {120, 120}, true},
      {"zero scale, on its pivot", {0, 0, 1}, {200, 200}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& image = makeImage("Image", canvas, {200, 200}, {200, 200});
    // makeImage put the bottom-left pivot at (200, 200). Moving the pivot to the centre keeps that
    // point and shifts the rect to start at (100, 100).
    image.find<RectElement>()->setPivot({.5f, .5f});
    image.setLocalScale(c.scale);
    EXPECT_EQ(hitAt(c.point), c.hit ? &image : nullptr);
    // Left active, this image could catch a later case's point where a miss is expected.
    image.setActive(false);
  }
}

TEST_F(HitTest, AScaledParentShrinksWhereItsChildrenTakeTouches) {
  // Half scale about the panel's bottom-left corner: the button's unscaled
  // (300, 300)..(400, 400) becomes (150, 150)..(200, 200).
  Object& panel = makeElement("Panel", canvas, {0, 0}, {500, 500});
  panel.setLocalScale({.5f, .5f, 1});
  makeProbe("Button", panel, {300, 300}, {100, 100});
  // Inside the unscaled button only. The panel has no graphic or control, so nothing else takes
  // the tap.
  tap(0, {350, 350});
  EXPECT_TRUE(heard.empty());
  tap(0, {175, 175});
  EXPECT_THAT(heardNames(), ::testing::ElementsAre("Button down", "Button up", "Button click"));

  // Lifted inside the unscaled rect but off the scaled one: no click.
  heard.clear();
  touch(1, Touch::Phase::began, {175, 175});
  touch(1, Touch::Phase::ended, {350, 350});
  EXPECT_THAT(heardNames(), ::testing::ElementsAre("Button down", "Button up"));

  // At zero scale the button takes nothing, even where it collapses to.
  heard.clear();
  panel.setLocalScale({0, 0, 1});
  tap(0, {0, 0});
  EXPECT_TRUE(heard.empty());
}

TEST_F(HitTest, ScreenPointsAreMeasuredFromTheTopLeft) {
  Object& corner = makeImage("Corner", canvas, {0, 0}, {150, 150});  // canvas bottom-left
  const Vec2 screen{1280, 720};                                      // scale 2/3: 100 px square
  // y = 710 is 10 px above the bottom edge, inside the square; x = 110 further down is past its
  // 100 px width.
  EXPECT_EQ(input.hitTest(scene, {10, 710}, screen), &corner);
  EXPECT_EQ(input.hitTest(scene, {10, 10}, screen), nullptr);
  EXPECT_EQ(input.hitTest(scene, {110, 710}, screen), nullptr);
}

TEST_F(HitTest, CanvasSortOrderDecidesWhichCanvasIsOnTop) {
  struct {
    std::int32_t firstOrder, secondOrder;
    // With equal orders the canvas created later is on top. Otherwise the higher order wins, also
    // among negatives: -1 beats -2.
    bool firstOnTop;
  } const cases[] = {{1, 0, true}, {0, 1, false}, {0, 0, false}, {-1, -2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.firstOrder << " vs " << c.secondOrder);
    Object& first = makeCanvas("First", c.firstOrder);
    Object& a = makeImage("A", first, {0, 0}, {100, 100});
    Object& second = makeCanvas("Second", c.secondOrder);
    Object& b = makeImage("B", second, {0, 0}, {100, 100});
    EXPECT_EQ(hitAt({50, 50}), c.firstOnTop ? &a : &b);
    first.setActive(false);
    second.setActive(false);
  }
}

TEST_F(HitTest, ObjectAwaitingDestructionIsNotHit) {
  Object& back = makeImage("Back", canvas, {0, 0}, {400, 400});
  Object& front = makeImage("Front", canvas, {0, 0}, {100, 100});
  // No flushDestroys follows, so the object is still in the tree, and hitTest itself has to pass
  // over it.
  front.destroy();
  EXPECT_EQ(hitAt({50, 50}), &back);
}

}  // namespace
}  // namespace uitest

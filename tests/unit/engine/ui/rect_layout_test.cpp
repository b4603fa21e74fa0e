/*
 * These tests pin down the arithmetic that turns anchors, pivots, positions, sizes and local
 * scales into rects in canvas units, and the mapping between those units and screen pixels. The
 * first tests build elements, rects and canvas spaces directly from values. The later ones use the
 * fixture's live scene, where an element's rect is worked out by going up through its parents to
 * the canvas for the screen size passed in. Expected numbers are worked out by hand and compared
 * with a small tolerance, except in the unit-scale test, which demands exact equality.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas_space.h"
#include "interface_fixture.h"

namespace uitest {
namespace {

// Compares corner and size separately with non-fatal checks, so one bad layout reports every
// component that differs. Callers that loop set a SCOPED_TRACE first, since a failure here would
// otherwise not say which case it came from.
void expectRect(const Rect& actual, Vec2 min, Vec2 size) {
  EXPECT_NEAR(actual.min.x, min.x, 1e-3f);
  EXPECT_NEAR(actual.min.y, min.y, 1e-3f);
  EXPECT_NEAR(actual.size.x, size.x, 1e-3f);
  EXPECT_NEAR(actual.size.y, size.y, 1e-3f);
}

// Cases are filled in by position, so the field order must match the tables. The expected rect is
// in the same space as the parent rect, not relative to it.
struct AnchorCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, size;
  Vec2 expectedMin, expectedSize;
};

// The size is the anchor span plus the element's own size, and the pivot sits at the same fraction
// of the anchor span, moved by the position. For the horizontal strip the span is 400x0, so the
// size is 400x30. The pivot lands at (300, 150 + 5), and taking off half the size gives (100,
// 140).
TEST(RectElementMaths, PlacesWithinParentRect) {
  // The parent is offset from the origin so a formula that forgets parent.min shows.
  const Rect parent{{100, 50}, {400, 200}};
  const AnchorCase cases[] = {
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {110, 70}, {100, 50}},
      {"centre, pivot centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {250, 125}, {100, 50}},
      {"top-right corner, pivot top-right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {50, 40},
       {440, 200},
       {50, 40}},
      {"stretched fills parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50}, {400, 200}},
      {"stretched with 10 inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {110, 60}, {380, 180}},
      {"stretched, pivot corner, moved", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0}, {105, 55}, {400, 200}},
      {"horizontal strip", {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 5}, {0, 30}, {100, 140}, {400, 30}},
      {"half width, pivot right", {0, 0}, {.5f, 1}, {1, 0}, {0, 0}, {0, 0}, {100, 50}, {200, 200}},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // No owning object is needed here, because rectWithin gets the parent rect as an argument
    // instead of looking it up in a scene.
    RectElement element;
    element.setAnchors(c.anchorMin, c.anchorMax);
    element.setPivot(c.pivot);
    element.setPosition(c.position);
    element.setSize(c.size);
    expectRect(element.rectWithin(parent), c.expectedMin, c.expectedSize);
  }
}

// The scale is screen pixels per canvas unit, so canvasSize is the screen divided by it.
struct ScaleCase {
  Vec2 screen;
  Vec2 reference;
  float scale;
  Vec2 canvasSize;
};

// By default only the height sets the scale, and the canvas width follows from the screen's shape.
// For 2960x1440 the scale is 1440 / 1080 = 1.333, so the width is 2960 / 1.333 = 2220. A screen
// without height falls back to scale 1.
TEST(CanvasSpaceTest, MatchesScreenHeight) {
  const ScaleCase cases[] = {
      {{1920, 1080}, {1920, 1080}, 1.0f, {1920, 1080}},
      {{1280, 720}, {1920, 1080}, 2.0f / 3.0f, {1920, 1080}},
      {{2400, 1080}, {1920, 1080}, 1.0f, {2400, 1080}},            // phone-shaped: wider canvas
      {{2960, 1440}, {1920, 1080}, 1440.0f / 1080, {2220, 1080}},  // phone-shaped, denser
      {{1024, 768}, {1920, 1080}, 768.0f / 1080, {1440, 1080}},    // narrower than the reference
      {{1920, 1080}, {1280, 720}, 1.5f, {1280, 720}},
      {{800, 0}, {1920, 1080}, 1.0f, {800, 0}},  // minimised window: no division by zero
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
    const CanvasSpace space(c.screen, c.reference);
    EXPECT_NEAR(space.scale(), c.scale, 1e-5f);
    EXPECT_NEAR(space.size().x, c.canvasSize.x, 1e-2f);
    EXPECT_NEAR(space.size().y, c.canvasSize.y, 1e-2f);
  }
}

// The smaller of the width and height ratios wins here. For 1024x768 they are 0.533 and 0.711, so
// the width decides and the canvas becomes 768 / 0.533 = 1440 units tall. A zero width must not
// win as the smaller ratio, or the scale would be 0.
TEST(CanvasSpaceTest, FittingTheReferenceKeepsItsWholeWidthOnNarrowScreens) {
  const ScaleCase cases[] = {
      {{1920, 1080}, {1920, 1080}, 1.0f, {1920, 1080}},
      {{2400, 1080}, {1920, 1080}, 1.0f, {2400, 1080}},           // wider: the height still decides
      {{1024, 768}, {1920, 1080}, 1024.0f / 1920, {1920, 1440}},  // 4:3: the width decides, taller canvas
      {{2048, 1536}, {1920, 1080}, 2048.0f / 1920, {1920, 1440}},
      {{0, 720},
       {1920, 1080},
       2.0f / 3.0f,
       {0, 1080}},  // no width yet: by the height, nothing divides by zero
      {{800, 0}, {1920, 1080}, 1.0f, {800, 0}},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
    const CanvasSpace space(c.screen, c.reference, CanvasScaling::fitReference);
    EXPECT_NEAR(space.scale(), c.scale, 1e-5f);
    EXPECT_NEAR(space.size().x, c.canvasSize.x, 1e-2f);
    EXPECT_NEAR(space.size().y, c.canvasSize.y, 1e-2f);
  }
}

TEST(CanvasSpaceTest, FlipsYBetweenScreenAndCanvas) {
  // No reference is given, so the expected values also rely on the default giving a canvas 1080
  // units tall.
  const CanvasSpace space({1280, 720});
  struct {
    Vec2 screen, canvas;
  } const cases[] = {
      {{0, 0}, {0, 1080}},       // top-left of the screen is the canvas's top-left
      {{0, 720}, {0, 0}},        // bottom-left is the canvas origin
      {{1280, 720}, {1920, 0}},  // bottom-right
      {{640, 360}, {960, 540}},  // centre
      {{128, 72}, {192, 972}},
  };
  // Each pair is checked in both directions. For (128, 72) the scale is 2/3, so the point is 192
  // across and 108 down, which is 1080 - 108 = 972 up from the canvas origin.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "," << c.screen.y);
    const Vec2 canvas = space.toCanvas(c.screen);
    EXPECT_NEAR(canvas.x, c.canvas.x, 1e-3f);
    EXPECT_NEAR(canvas.y, c.canvas.y, 1e-3f);
    const Vec2 back = space.toScreen(c.canvas);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
  }
}

// Both the minimum and the maximum edges count as inside, so this rect takes 10 to 30 on each
// axis.
TEST(RectContains, EdgesInsideNegativeExtentEmpty) {
  const Rect rect{{10, 10}, {20, 20}};
  EXPECT_TRUE(rect.contains({10, 10}));
  EXPECT_TRUE(rect.contains({30, 30}));
  EXPECT_FALSE(rect.contains({30.01f, 20}));
  EXPECT_FALSE(rect.contains({20, 9.99f}));
  // The point would be inside if the rect were normalised to run from x 5 to 10, so this shows
  // that a negative extent is not turned round.
  EXPECT_FALSE((Rect{{10, 10}, {-5, 5}}).contains({8, 12}));
  // Without area there is nothing to touch, not even the point it sits on.
  EXPECT_FALSE((Rect{{10, 10}, {0, 0}}).contains({10, 10}));
  // One side of zero length is enough to make the rect empty, even for a point on the remaining
  // line.
  EXPECT_FALSE((Rect{{10, 10}, {0, 5}}).contains({10, 12}));
}

using RectLayoutTest = InterfaceTest;

TEST_F(RectLayoutTest, NestedElementsLayOutThroughTheirParents) {
  Object& panel = makeElement("Panel", canvas, {200, 100}, {800, 600});
  // A plain grouping object without a RectElement passes its parent's rect on.
  Object& group = scene.createObject("Group", &panel);
  // The child's anchors must resolve against Panel, two levels up. They span x 600 to 1000 and y
  // 100 to 700, so the size is 400 - 20 by 600 - 40, and the corner is (600 + 10, 100 + 20).
  Object& child = scene.createObject("Child", &group);
  auto& element = child.addComponent<RectElement>();
  element.setAnchors({0.5f, 0}, {1, 1});
  element.setPivot({0, 0});
  element.setPosition({10, 20});
  element.setSize({-20, -40});
  expectRect(element.rect(kScreen), {610, 120}, {380, 560});
}

TEST_F(RectLayoutTest, CanvasObjectCoversTheScreenWhateverItsOwnElementSays) {
  auto& own = canvas.addComponent<RectElement>();
  // This size must have no effect. The rect comes from the screen alone, in canvas units, which is
  // why a 1280x720 screen still gives 1920x1080.
  own.setSize({10, 10});
  expectRect(own.rect({1280, 720}), {0, 0}, {1920, 1080});
  expectRect(own.rect({2400, 1080}), {0, 0}, {2400, 1080});
  // Nor does its scale shrink it: the canvas is the screen.
  canvas.setLocalScale({.5f, .5f, 1});
  expectRect(own.rect({1280, 720}), {0, 0}, {1920, 1080});
}

TEST_F(RectLayoutTest, RightAnchoredControlFollowsTheScreenEdge) {
  Object& object = scene.createObject("Corner", &canvas);
  auto& element = object.addComponent<RectElement>();
  // With anchor and pivot both on the right edge, the element's right side stays 20 units inside
  // the canvas. The left side is then 1920 - 20 - 200 = 1700, or 2400 - 20 - 200 = 2180 on the
  // wider screen.
  element.setAnchors({1, 0}, {1, 0});
  element.setPivot({1, 0});
  element.setPosition({-20, 20});
  element.setSize({200, 100});
  expectRect(element.rect({1280, 720}), {1700, 20}, {200, 100});
  expectRect(element.rect({2400, 1080}), {2180, 20}, {200, 100});
}

TEST_F(RectLayoutTest, OnACanvasThatFitsItsReferenceA43ScreenKeepsTheWholeWidth) {
  Object& object = scene.createObject("Corner", &canvas);
  auto& element = object.addComponent<RectElement>();
  element.setAnchors({1, 0}, {1, 0});
  element.setPivot({1, 0});
  element.setPosition({-20, 20});
  element.setSize({200, 100});
  // Scaled by height, this screen gives a canvas only 1440 units wide, so the corner is at 1440 -
  // 220 = 1220.
  expectRect(element.rect({1024, 768}), {1220, 20}, {200, 100});
  // The setting applies to the next rect call without a separate layout step. The canvas is 1920
  // wide again, which puts the corner back at 1700.
  canvas.find<Canvas>()->setFitReference(true);
  expectRect(element.rect({1024, 768}), {1700, 20}, {200, 100});
  // The space is asked for through the child object, so the lookup has to reach the setting on the
  // canvas above it.
  EXPECT_NEAR(canvasSpaceOf(object, {1024, 768}).scale(), 1024.0f / 1920, 1e-6f);
}

// The point is in canvas units, and the screen size is needed because the parent's rect can depend
// on it. The result is checked by finding the pivot again from the placed rect. With stretched
// anchors the size is 860x640, so the corner must be at 345 - 215 = 130 and 678 - 480 = 198.
TEST_F(RectLayoutTest, PlacePivotAtPutsThePivotOnThePointWhateverTheAnchors) {
  // Inside an offset panel, so a placement that forgets the parent's rect shows.
  Object& panel = makeElement("Panel", canvas, {200, 100}, {800, 600});
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot;
  };
  const Case cases[] = {
      {"bottom-left anchors, centred pivot", {0, 0}, {0, 0}, {.5f, .5f}},
      {"top-right anchors, corner pivot", {1, 1}, {1, 1}, {1, 1}},
      {"stretched anchors", {0, 0}, {1, 1}, {.25f, .75f}},
  };
  const Vec2 point{345, 678};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& object = scene.createObject(c.name, &panel);
    auto& element = object.addComponent<RectElement>();
    element.setAnchors(c.anchorMin, c.anchorMax);
    element.setPivot(c.pivot);
    // The size is set before placing. With stretched anchors it adds to the parent's 800x600
    // instead of being the final size.
    element.setSize({60, 40});
    element.placePivotAt(point, kScreen);
    const Rect placed = element.rect(kScreen);
    EXPECT_NEAR(placed.min.x + placed.size.x * c.pivot.x, point.x, 1e-3f);
    EXPECT_NEAR(placed.min.y + placed.size.y * c.pivot.y, point.y, 1e-3f);
  }
}

// A child element's own layout, before any scale.
struct ChildLayout {
  Vec2 anchorMin, anchorMax, pivot, position, size;
};

// The two rects are the expected results after scaling, in canvas units. Both scales are Vec3
// because they are set on the objects, not on their RectElements.
struct ScaledCase {
  const char* name;
  Vec3 parentScale;
  Vec2 parentPivot;
  ChildLayout child;
  Vec3 childScale;
  Rect parentRect, childRect;
};

// A parent's scale shrinks a child's offset as well as its size. In the half parent with the moved
// child, the child's pivot is at (300, 200) + (40, 20) / 2 = (320, 210) and its size is 50x25, so
// its corner is (295, 197.5).
TEST_F(RectLayoutTest, LocalScaleScalesAboutThePivotAndBuildsUpDownTheTree) {
  // The parent's unscaled rect is (100, 100) size (400, 200), whatever its pivot.
  const Vec2 centre{.5f, .5f}, corner{0, 0}, top{1, 1};
  const Vec3 one{1}, half{.5f, .5f, 1}, noZ{1, 1, 0}, flipX{-1, 1, 1}, flipY{1, -1, 1}, zero{0, 0, 1};
  // Centred, 100x50, at the parent's centre (300, 200) or moved (40, 20) off it.
  const ChildLayout centred{centre, centre, centre, {0, 0}, {100, 50}};
  const ChildLayout moved{centre, centre, centre, {40, 20}, {100, 50}};
  // Inset 10 from the parent's top-right corner, or 10 from its bottom-left.
  const ChildLayout topRight{top, top, top, {-10, -10}, {100, 50}};
  const ChildLayout bottomLeft{corner, corner, corner, {10, 10}, {100, 50}};
  // Stretched over the parent, inset 10 all round.
  const ChildLayout inset{corner, top, centre, {0, 0}, {-20, -20}};
  const Rect plain{{100, 100}, {400, 200}};
  const Rect halved{{200, 150}, {200, 100}};          // about the centre
  const Rect halvedAtCorner{{100, 100}, {200, 100}};  // about the bottom-left corner
  // A zero scale leaves no area, and both rects end up on the parent's pivot.
  const Rect collapsed{{300, 200}, {0, 0}};
  // Parent scale and pivot, child layout and scale, then the rects.
  const ScaledCase cases[] = {
      {"scale 1: the plain layout", one, centre, centred, one, plain, {{250, 175}, {100, 50}}},
      {"z takes no part", noZ, centre, centred, noZ, plain, {{250, 175}, {100, 50}}},
      {"half parent: child size, offset shrink", half, centre, moved, one, halved, {{295, 197.5f}, {50, 25}}},
      {"half parent about its corner", half, corner, topRight, one, halvedAtCorner, {{245, 170}, {50, 25}}},
      {"half child about its own centre", one, centre, centred, half, plain, {{275, 187.5f}, {50, 25}}},
      {"both half: a quarter", half, centre, moved, half, halved, {{307.5f, 203.75f}, {25, 12.5f}}},
      {"stretched child in a half parent", half, centre, inset, one, halved, {{205, 155}, {190, 90}}},
      {"mirrored in x: child moves right", flipX, centre, bottomLeft, one, plain, {{390, 110}, {100, 50}}},
      {"child mirrored in y about its corner", one, centre, bottomLeft, flipY, plain, {{110, 60}, {100, 50}}},
      {"zero parent: all on its pivot", zero, centre, bottomLeft, one, collapsed, collapsed},
  };
  for (const ScaledCase& c : cases) {
    SCOPED_TRACE(c.name);
    Object& parent = scene.createObject("Parent", &canvas);
    auto& p = parent.addComponent<RectElement>();
    p.setAnchors(Vec2(0), Vec2(0));
    p.setPivot(c.parentPivot);
    // Adding the pivot's share of the size keeps the unscaled rect the same for each pivot: the
    // centre gives position (300, 200), the corner gives (100, 100). Only the scaling then depends
    // on the pivot.
    p.setPosition(plain.min + plain.size * c.parentPivot);
    p.setSize(plain.size);
    parent.setLocalScale(c.parentScale);
    Object& child = scene.createObject("Child", &parent);
    auto& e = child.addComponent<RectElement>();
    e.setAnchors(c.child.anchorMin, c.child.anchorMax);
    e.setPivot(c.child.pivot);
    e.setPosition(c.child.position);
    e.setSize(c.child.size);
    child.setLocalScale(c.childScale);
    // Mirrored rects are still expected with a positive size. For flipX the child's unscaled x
    // range of 110 to 210 is reflected about 300 into 390 to 490, so its corner is 390.
    expectRect(p.rect(kScreen), c.parentRect.min, c.parentRect.size);
    expectRect(e.rect(kScreen), c.childRect.min, c.childRect.size);
  }
}

TEST_F(RectLayoutTest, UnitScaleGivesTheUnscaledRectsBitForBit) {
  // Awkward fractions, so a rounding step that is not an identity shows.
  Object& panel = scene.createObject("Panel", &canvas);
  auto& outer = panel.addComponent<RectElement>();
  outer.setAnchors({0.13f, 0.27f}, {0.91f, 0.73f});
  outer.setPivot({0.37f, 0.61f});
  outer.setPosition({12.3f, -7.7f});
  outer.setSize({-3.3f, 9.1f});
  Object& label = scene.createObject("Label", &panel);
  auto& inner = label.addComponent<RectElement>();
  inner.setAnchors({0.3f, 0.1f}, {0.3f, 0.9f});
  inner.setPivot({0.7f, 0.3f});
  inner.setPosition({1.1f, 2.9f});
  inner.setSize({77.7f, 0.3f});
  // The reference result chains rectWithin by hand from the canvas rect, a path on which no object
  // scale is applied.
  const Rect outerRect = outer.rectWithin(CanvasSpace({1337, 777}).rect());
  // Equality is exact on purpose, since a tolerance would hide a scale step that changes the last
  // bits.
  EXPECT_EQ(outer.rect({1337, 777}), outerRect);
  EXPECT_EQ(inner.rect({1337, 777}), inner.rectWithin(outerRect));
}

TEST_F(RectLayoutTest, PlacePivotAtUndoesTheParentsScale) {
  struct Case {
    const char* name;
    Vec3 panelScale;
  };
  const Case cases[] = {
      {"half scale", {.5f, .5f, 1}},
      {"uneven scale", {2, .25f, 1}},
      {"mirrored", {-1, 1, 1}},
  };
  const Vec2 point{345, 678};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The panel's pivot is its bottom-left corner, so it scales about (200, 100). At half scale
    // the marker's position must become (290, 1156), because (345 - 200) / 0.5 = 290 and (678 -
    // 100) / 0.5 = 1156.
    Object& panel = makeElement("Panel", canvas, {200, 100}, {800, 600});
    panel.setLocalScale(c.panelScale);
    Object& marker = makeElement("Marker", panel, {0, 0}, {60, 40});
    marker.setLocalScale({3, 3, 1});  // its own scale is about the pivot, so it never moves it
    auto& element = *marker.find<RectElement>();
    element.setPivot({.25f, .75f});
    element.placePivotAt(point, kScreen);
    const Rect placed = element.rect(kScreen);
    // Mirroring swaps left and right, so a pivot a quarter from the left is three quarters along
    // the resulting rect. The marker is then 180 wide and runs from 345 - 135 = 210 to 390.
    const Vec2 pivot = c.panelScale.x < 0 ? Vec2(1 - .25f, .75f) : Vec2(.25f, .75f);
    EXPECT_NEAR(placed.min.x + placed.size.x * pivot.x, point.x, 1e-3f);
    EXPECT_NEAR(placed.min.y + placed.size.y * pivot.y, point.y, 1e-3f);
  }
}

TEST_F(RectLayoutTest, ScreenCentreOfAnElement) {
  Object& corner = makeElement("Corner", canvas, {0, 0}, {300, 150});
  const Vec2 centre = InterfaceInput::screenCentreOf(corner, {1280, 720});
  // Canvas centre (150, 75) at scale 2/3, measured from the top.
  EXPECT_NEAR(centre.x, 100, 1e-3f);
  EXPECT_NEAR(centre.y, 670, 1e-3f);
  // At half scale about its bottom-left pivot the centre moves to (75, 37.5).
  corner.setLocalScale({.5f, .5f, 1});
  const Vec2 scaled = InterfaceInput::screenCentreOf(corner, {1280, 720});
  EXPECT_NEAR(scaled.x, 50, 1e-3f);
  EXPECT_NEAR(scaled.y, 695, 1e-3f);

  // A second root canvas has its own reference, and the element's centre must be converted with
  // that canvas's scale. The centre (640, 360) at scale 1.5 is (960, 540) on the screen.
  Object& other = scene.createObject("Other", nullptr);
  other.addComponent<Canvas>().setReferenceResolution({1280, 720});
  Object& middle = scene.createObject("Middle", &other);
  middle.addComponent<RectElement>();  // centre-anchored by default
  const Vec2 m = InterfaceInput::screenCentreOf(middle, {1920, 1080});
  EXPECT_NEAR(m.x, 960, 1e-3f);
  EXPECT_NEAR(m.y, 540, 1e-3f);
}

}  // namespace
}  // namespace uitest

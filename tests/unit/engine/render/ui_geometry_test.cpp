#include "engine/render/ui_geometry.h"

#include <gtest/gtest.h>
#include <memory>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/font.h"
#include "engine/render/top_down_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_types.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include "../../counting_allocations.h"

using allocationcount::allocations;
using allocationcount::counting;

namespace engine {
namespace {

// The canvas reference size: on this screen one canvas unit is one pixel, so expected values need
// only the y flip.
const Vec2 kFullHd{1920, 1080};

// Starts inside out, min at the largest float and max at the lowest, so the first point sets both.
// With no triangles it stays that way and expectBounds fails instead of matching by chance.
struct Bounds {
  Vec2 min{std::numeric_limits<float>::max()};
  Vec2 max{std::numeric_limits<float>::lowest()};
};

// The bounding box and covered area of a run of untextured triangles; every
// triangle must run clockwise on screen.
struct Coverage {
  Bounds bounds;
  // Sum of the triangles' signed areas in square pixels; where triangles overlap, the shared part
  // counts once for each of them.
  float area = 0;
};

// Measures `count` vertices from `first`, or the rest of the list when `count` is left out. That
// default is tested apart because adding it to `first` would wrap: 6 + SIZE_MAX is 5, an empty
// run. A run reaching past the list is cut at its end, and vertices left over from a whole
// triangle are skipped.
Coverage cover(const std::vector<UiVertex>& v, std::size_t first = 0, std::size_t count = SIZE_MAX) {
  Coverage c;
  const std::size_t end = std::min(v.size(), count == SIZE_MAX ? v.size() : first + count);
  for (std::size_t i = first; i + 3 <= end; i += 3) {
    const Vec2 a = v[i].position, b = v[i + 1].position, d = v[i + 2].position;
    // Twice the signed area, positive for clockwise because y grows downwards: (0,0), (1,0), (1,1)
    // gives 1 * 1 - 0 * 1 = 1. The small negative allowance lets through slivers whose sign is
    // only rounding.
    const float cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
    EXPECT_GE(cross, -1e-3f) << "triangle " << i / 3 << " runs anticlockwise";
    c.area += cross / 2;
    for (const Vec2 p : {a, b, d}) {
      c.bounds.min = glm::min(c.bounds.min, p);
      c.bounds.max = glm::max(c.bounds.max, p);
    }
  }
  return c;
}

// The sides are checked separately without stopping, so a failure shows which of them are off, and
// the test carries on.
void expectBounds(const Bounds& b, Vec2 min, Vec2 max, float tolerance = 0.01f) {
  EXPECT_NEAR(b.min.x, min.x, tolerance);
  EXPECT_NEAR(b.min.y, min.y, tolerance);
  EXPECT_NEAR(b.max.x, max.x, tolerance);
  EXPECT_NEAR(b.max.y, max.y, tolerance);
}

// A live scene to build interfaces in.
struct World {
  World() { scene.start(); }

  // Without a parent the canvas is a root of the scene; with one it is nested, yet keeps a sort
  // order of its own.
  Object& canvas(std::int32_t sortOrder = 0, Object* parent = nullptr) {
    Object& object = scene.createObject("Canvas", parent);
    object.addComponent<Canvas>().setSortOrder(sortOrder);
    return object;
  }

  // An element whose bottom-left corner sits at `min` (canvas units) of its parent.
  Object& element(Object& parent, Vec2 min, Vec2 size) {
    Object& object = scene.createObject("Element", &parent);
    auto& rect = object.addComponent<RectElement>();
    // With both anchors on the parent's bottom-left corner and the pivot on the element's own, the
    // position is the offset between those two corners and the size is taken as given, whatever
    // the parent's size.
    rect.setAnchors(Vec2(0), Vec2(0));
    rect.setPivot(Vec2(0));
    rect.setPosition(min);
    rect.setSize(size);
    return object;
  }

  Image& image(Object& parent, Vec2 min, Vec2 size, Color color = {1, 1, 1, 1}) {
    auto& image = element(parent, min, size).addComponent<Image>();
    image.setColor(color);
    return image;
  }

  // Starts from a new list on each call, so the result holds one frame and nothing from an earlier
  // build. Without a font, texts add no vertices, which lets tests of other elements do without
  // one.
  UiDrawList build(Vec2 screen = kFullHd, const Font* font = nullptr) const {
    UiDrawList list;
    buildInterface(scene, screen, font, list);
    return list;
  }

  // Registers the interface types while it is being constructed, so they are known before the
  // scene below is made.
  struct Types : Registry {
    Types() { registerInterfaceTypes(*this); }
  } registry;
  Time time;
  Log log;
  // Declared last because its context holds the addresses of the registry, the time and the log:
  // members are constructed in the order declared and destroyed in reverse, so those three outlive
  // the scene.
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
};

// The colour of each quad, in the order drawn.
std::vector<float> quadReds(const UiDrawList& list) {
  // Reads one vertex in six, so it holds only for lists made purely of quads, two triangles each.
  // Tests give their images different reds to tell them apart here.
  std::vector<float> reds;
  for (std::size_t i = 0; i < list.vertices.size(); i += 6) reds.push_back(list.vertices[i].color.r);
  return reds;
}

TEST(UiGeometry, ImageIsAQuadAtItsScreenPixels) {
  // The bottom edge at canvas y 200 lands on row 1080 - 200 = 880 and the top at 350 on row 730.
  // On a 1280x720 screen everything shrinks by 720 / 1080 = 2/3, so x 100 becomes 66.7.
  struct Case {
    Vec2 screen;
    Vec2 min, max;  // screen pixels, y down
  };
  // Canvas (100, 200) size (300, 150) on the 1920x1080 reference, y up.
  const Case cases[] = {
      {{1920, 1080}, {100, 730}, {400, 880}},
      {{1280, 720}, {100 * 2.0f / 3, 730 * 2.0f / 3}, {400 * 2.0f / 3, 880 * 2.0f / 3}},
      // Wider than the reference: scaled by height, so x keeps the same factor.
      {{2400, 1080}, {100, 730}, {400, 880}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.x);
    World world;
    world.image(world.canvas(), {100, 200}, {300, 150}, {0.2f, 0.4f, 0.6f, 0.8f});
    const UiDrawList list = world.build(c.screen);
    ASSERT_EQ(list.vertices.size(), 6u);
    const Coverage quad = cover(list.vertices);
    expectBounds(quad.bounds, c.min, c.max);
    // The box would be the same if one of the two triangles were empty; the area, 300 * 150 =
    // 45000 at full size, shows that both do their share.
    EXPECT_NEAR(quad.area, (c.max.x - c.min.x) * (c.max.y - c.min.y), 0.5f);
    for (const UiVertex& v : list.vertices) {
      EXPECT_EQ(v.textured, 0);
      EXPECT_EQ(v.color, (Color{0.2f, 0.4f, 0.6f, 0.8f}));
    }
  }
}

TEST(UiGeometry, FillAmountDrawsPartOfTheImage) {
  // The image spans screen x 100..500, y 580..780 (centre 300, 680).
  struct Case {
    const char* name;
    std::int32_t method;
    float amount;
    std::size_t triangles;
    Vec2 min, max;
    float area;
  };
  // The radial sweep is stretched with the rect: an eighth of a turn ends at the corner although
  // the rect is 400 by 200, giving 200 * 100 / 2 = 10000, an eighth of 80000. Corners are passed
  // at 1/8, 3/8, 5/8 and 7/8, and each one passed adds a triangle to the fan, so a half has three
  // and three quarters has four. A full fill falls back to the plain quad of two.
  const float full = 400 * 200;
  const Case cases[] = {
      {"no fill method ignores the amount", Image::none, 0.3f, 2, {100, 580}, {500, 780}, full},
      {"horizontal half: the left half", Image::horizontal, 0.5f, 2, {100, 580}, {300, 780}, full / 2},
      {"vertical quarter: the bottom quarter", Image::vertical, 0.25f, 2, {100, 730}, {500, 780}, full / 4},
      {"radial eighth: top to the corner", Image::radial, 0.125f, 1, {300, 580}, {500, 680}, full / 8},
      {"radial quarter: the top-right quarter", Image::radial, 0.25f, 2, {300, 580}, {500, 680}, full / 4},
      {"radial half: the right half", Image::radial, 0.5f, 3, {300, 580}, {500, 780}, full / 2},
      {"radial three quarters", Image::radial, 0.75f, 4, {100, 580}, {500, 780}, full * 3 / 4},
      {"radial full: the whole quad", Image::radial, 1, 2, {100, 580}, {500, 780}, full},
      {"horizontal full", Image::horizontal, 1, 2, {100, 580}, {500, 780}, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Image& image = world.image(world.canvas(), {100, 300}, {400, 200});
    image.setFillMethod(c.method);
    image.setFillAmount(c.amount);
    const UiDrawList list = world.build();
    ASSERT_EQ(list.vertices.size(), c.triangles * 3);
    const Coverage coverage = cover(list.vertices);
    expectBounds(coverage.bounds, c.min, c.max);
    EXPECT_NEAR(coverage.area, c.area, 1);
  }
}

TEST(UiGeometry, RadialFillSweepsClockwiseFromTheTop) {
  World world;
  Image& image = world.image(world.canvas(), {0, 0}, {200, 200});  // screen 0..200, 880..1080
  image.setFillMethod(Image::radial);
  image.setFillAmount(0.1f);
  const UiDrawList list = world.build();
  // A tenth of a turn stops short of the first corner at 0.125, so one triangle is enough. The
  // image is square, so no stretching bends the angle: tan 36 degrees is 0.727 and the sweep ends
  // at x 172.7.
  ASSERT_EQ(list.vertices.size(), 3u);
  const Vec2 centre{100, 980};
  EXPECT_EQ(list.vertices[0].position, centre);
  EXPECT_EQ(list.vertices[1].position, Vec2(100, 880));  // straight up
  // 36 degrees clockwise: on the top edge, right of the centre.
  EXPECT_NEAR(list.vertices[2].position.x, 100 + 100 * std::tan(0.2f * 3.14159265f), 0.01f);
  EXPECT_NEAR(list.vertices[2].position.y, 880, 0.01f);
}

// A textured image samples its texture across its rect, top row first, also
// where only part of it is filled; batches start where the texture changes,
// and plain quads and texts ride along in whichever batch is open.
TEST(UiGeometry, TexturedImagesSampleAcrossTheirRectInBatches) {
  World world;
  Object& canvas = world.canvas();
  Image& plain = world.image(canvas, {0, 0}, {50, 50});
  Image& ring = world.image(canvas, {0, 880}, {200, 200});  // screen 0..200, 0..200
  ring.setTexture("textures/ring.png");
  Image& gauge = world.image(canvas, {300, 880}, {200, 200});
  gauge.setTexture("textures/ring.png");
  gauge.setFillMethod(Image::horizontal);
  gauge.setFillAmount(0.5f);
  world.image(canvas, {600, 0}, {50, 50});
  Image& knob = world.image(canvas, {0, 0}, {100, 100});
  knob.setTexture("textures/disc.png");
  (void)plain;

  const UiDrawList list = world.build();
  ASSERT_EQ(list.vertices.size(), 30u);
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_EQ(list.batches[0].first, 6u);
  EXPECT_EQ(*list.batches[0].source.file, "textures/ring.png");
  EXPECT_EQ(list.batches[1].first, 24u);
  EXPECT_EQ(*list.batches[1].source.file, "textures/disc.png");
  EXPECT_EQ(list.batchEnd(1), 30u);

  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(list.vertices[i].textured, UiVertex::plain);
  for (std::size_t i = 6; i < 12; ++i) {
    const UiVertex& v = list.vertices[i];
    EXPECT_EQ(v.textured, UiVertex::image);
    EXPECT_EQ(v.uv, v.position / 200.0f);  // the top-left corner samples (0, 0)
  }
  // Half filled from the left: the left half of the texture.
  float widest = 0;
  for (std::size_t i = 12; i < 18; ++i) widest = std::max(widest, list.vertices[i].uv.x);
  EXPECT_FLOAT_EQ(widest, 0.5f);
  for (std::size_t i = 18; i < 24; ++i) EXPECT_EQ(list.vertices[i].textured, UiVertex::plain);
}

// A picture with a shape of its own covers its box in that shape: the
// middle of the texture, cut evenly off the sides that overflow.
TEST(UiGeometry, ACoveringPictureIsCutToTheBoxsShape) {
  struct Case {
    Vec2 size;
    float aspect;
    Vec2 uvMin, uvMax;
  };
  const Case cases[] = {
      {{400, 100}, 2, {0, 0.25f}, {1, 0.75f}},  // wider than the picture
      {{100, 100}, 2, {0.25f, 0}, {0.75f, 1}},  // narrower
      {{200, 100}, 2, {0, 0}, {1, 1}},          // the same shape
      {{400, 100}, 0, {0, 0}, {1, 1}},          // stretched
      {{400, 100}, -1, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.x << "x" << c.size.y << " aspect " << c.aspect);
    World world;
    Image& picture = world.image(world.canvas(), {0, 0}, c.size);
    picture.setTexture("textures/title.png");
    picture.setCoverAspect(c.aspect);
    const UiDrawList list = world.build();
    ASSERT_EQ(list.vertices.size(), 6u);
    Vec2 low(1e9f), high(-1e9f);
    for (const UiVertex& v : list.vertices) {
      low = glm::min(low, v.uv);
      high = glm::max(high, v.uv);
    }
    EXPECT_NEAR(low.x, c.uvMin.x, 1e-5f);
    EXPECT_NEAR(low.y, c.uvMin.y, 1e-5f);
    EXPECT_NEAR(high.x, c.uvMax.x, 1e-5f);
    EXPECT_NEAR(high.y, c.uvMax.y, 1e-5f);
  }
}

// A PNG held in memory is sampled instead of the image's texture path;
// images sharing the same bytes share a batch, other bytes with equal
// contents start a new one (the renderer keys its textures by the bytes).
TEST(UiGeometry, PngsInMemoryBatchByTheirBytes) {
  World world;
  Object& canvas = world.canvas();
  const auto first = std::make_shared<const std::string>("png one");
  const auto equal = std::make_shared<const std::string>("png one");
  Image& a = world.image(canvas, {0, 0}, {50, 50});
  a.setTexture("textures/disc.png");
  a.setEncodedPng(first);
  world.image(canvas, {100, 0}, {50, 50}).setEncodedPng(first);
  world.image(canvas, {200, 0}, {50, 50}).setEncodedPng(equal);

  const UiDrawList list = world.build();
  ASSERT_EQ(list.vertices.size(), 18u);
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_EQ(list.batches[0].source.file, nullptr);
  ASSERT_NE(list.batches[0].source.png, nullptr);
  EXPECT_EQ(list.batches[0].source.png->get(), first.get());
  EXPECT_EQ(list.batches[1].first, 12u);
  EXPECT_EQ(list.batches[1].source.png->get(), equal.get());
  for (const UiVertex& v : list.vertices) EXPECT_EQ(v.textured, UiVertex::image);
}

// A round image is triangles inside its rect instead of a quad: a disc, or
// a ring whose band at the rim is opaque around a faint inside, each with an
// edge that fades out over kRoundEdge pixels; its fill amount does not cut
// it, and it reads a texture only when it has one.
TEST(UiGeometry, RoundImagesAreTrianglesFadingAtTheirEdge) {
  struct Case {
    const char* name;
    std::int32_t shape;
    float size;  // screen pixels across
    // The alpha expected at the centre: a disc keeps the image's own, a ring has it multiplied by
    // kRingInside.
    float insideAlpha;
  };
  const float alpha = 0.8f;
  const Case cases[] = {
      {"a disc", Image::disc, 240, alpha},
      {"a small disc", Image::disc, 12, alpha},
      {"a ring", Image::ring, 240, alpha * kRingInside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    // Screen x 100 .. 100 + size, y 100 .. 100 + size.
    Image& image =
        world.image(world.canvas(), {100, 980 - c.size}, {c.size, c.size}, {0.9f, 0.9f, 0.9f, alpha});
    image.setShape(c.shape);
    // A fill that would leave under a third of a plain image; the area check below still expects
    // the whole shape.
    image.setFillAmount(0.3f);
    image.setFillMethod(Image::radial);
    const UiDrawList list = world.build();
    // The fading edge straddles the rim, half of kRoundEdge inside and half outside, so the shape
    // reaches that half beyond its rect on each side.
    const float radius = c.size / 2, edge = kRoundEdge / 2;
    const Vec2 centre(100 + radius);
    const Coverage shape = cover(list.vertices);
    expectBounds(shape.bounds, Vec2(100 - edge), Vec2(100 + c.size + edge), 0.01f);
    const float area = std::numbers::pi_v<float> * (radius + edge) * (radius + edge);
    // Straight segments cover a little less than the circle through their corners. The coarsest
    // shape allowed below, with 12 segments, covers 3 / pi = 95.5% of it, which the 5% tolerance
    // just admits.
    EXPECT_NEAR(shape.area, area, area * 0.05f) << "the whole round shape, not a part";
    // The limits are counted in vertices: 21 is seven triangles for each of 64 segments, and 3 is
    // one triangle for each of 12.
    EXPECT_LE(list.vertices.size(), 64u * 21) << "at most 64 segments";
    EXPECT_GE(list.vertices.size(), 12u * 3) << "at least 12 segments";
    bool sawCentre = false;
    for (const UiVertex& v : list.vertices) {
      EXPECT_EQ(v.textured, UiVertex::plain);
      const float from = glm::length(v.position - centre);
      // Corners past the rim belong to the outside of the fading edge. The hundredth of a pixel
      // keeps a corner lying on the rim from being taken for one of them through rounding.
      if (from > radius + 0.01f) {
        EXPECT_EQ(v.color.a, 0) << "the edge fades out to nothing";
      }
      if (from < 0.01f) {
        EXPECT_FLOAT_EQ(v.color.a, c.insideAlpha);
        sawCentre = true;
      }
      // Looks only at corners well inside the band: half an edge is left out on both sides,
      // because there the alpha is on its way to the faint inside or to nothing.
      if (c.shape == Image::ring && from > radius * (1 - kRingBand) + edge + 0.01f &&
          from < radius - edge - 0.01f) {
        EXPECT_FLOAT_EQ(v.color.a, alpha) << "the band is opaque";
      }
    }
    // The inside alpha is checked only at a corner in the centre, so without this a shape lacking
    // one would pass unchecked.
    EXPECT_TRUE(sawCentre);
  }

  // With a texture, each corner samples it where it lies in the rect.
  World world;
  Image& image = world.image(world.canvas(), {0, 880}, {200, 200});  // screen 0..200, 0..200
  image.setShape(Image::disc);
  image.setTexture("textures/disc.png");
  const UiDrawList list = world.build();
  ASSERT_EQ(list.batches.size(), 1u);
  ASSERT_FALSE(list.vertices.empty());
  for (const UiVertex& v : list.vertices) {
    EXPECT_EQ(v.textured, UiVertex::image);
    EXPECT_EQ(v.uv, v.position / 200.0f);
  }
}

// Except for the last row, which has nothing to draw, each case is an interface that would show an
// image but for the one thing it is named after.
TEST(UiGeometry, HiddenEmptyAndTransparentThingsDrawNothing) {
  struct Case {
    const char* name;
    std::function<void(World&)> build;
  };
  const Case cases[] = {
      {"inactive object",
       [](World& w) {
         w.image(w.canvas(), {0, 0}, {100, 100}).object().setActive(false);
       }},
      {"inactive parent",
       [](World& w) {
         Object& group = w.element(w.canvas(), {0, 0}, {300, 300});
         w.image(group, {0, 0}, {100, 100});
         group.setActive(false);
       }},
      {"disabled image",
       [](World& w) {
         w.image(w.canvas(), {0, 0}, {100, 100}).setEnabled(false);
       }},
      {"disabled canvas",
       [](World& w) {
         Object& canvas = w.canvas();
         w.image(canvas, {0, 0}, {100, 100});
         canvas.find<Canvas>()->setEnabled(false);
       }},
      {"no canvas",
       [](World& w) {
         w.image(w.scene.createObject("Loose"), {0, 0}, {100, 100});
       }},
      {"transparent image",
       [](World& w) {
         w.image(w.canvas(), {0, 0}, {100, 100}, {1, 1, 1, 0});
       }},
      {"zero size",
       [](World& w) {
         w.image(w.canvas(), {0, 0}, {0, 100});
       }},
      {"negative size",
       [](World& w) {
         w.image(w.canvas(), {0, 0}, {100, -10});
       }},
      {"empty fill",
       [](World& w) {
         Image& image = w.image(w.canvas(), {0, 0}, {100, 100});
         image.setFillMethod(Image::radial);
         image.setFillAmount(0);
       }},
      {"element without graphics",
       [](World& w) {
         w.element(w.canvas(), {0, 0}, {100, 100});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    c.build(world);
    EXPECT_TRUE(world.build().vertices.empty());
  }
}

TEST(UiGeometry, DrawsBackToFrontInTheOrderTouchesAreHit) {
  // The reds rise in the expected drawing order, so a wrong order shows up as a list that is not
  // ascending.
  World world;
  // Created first but sorted on top.
  Object& top = world.canvas(5);
  world.image(top, {0, 0}, {50, 50}, {0.9f, 0, 0, 1});
  Object& base = world.canvas(0);
  Image& parent = world.image(base, {0, 0}, {500, 500}, {0.1f, 0, 0, 1});
  world.image(parent.object(), {10, 10}, {50, 50}, {0.2f, 0, 0, 1});
  Image& group = world.image(parent.object(), {100, 100}, {200, 200}, {0.3f, 0, 0, 1});
  world.image(group.object(), {10, 10}, {50, 50}, {0.4f, 0, 0, 1});
  world.image(base, {600, 0}, {50, 50}, {0.5f, 0, 0, 1});  // a later sibling of the parent
  // Equal sort order: the later canvas in scene order goes on top.
  world.image(world.canvas(0), {0, 0}, {50, 50}, {0.6f, 0, 0, 1});
  // A nested canvas draws by its own sort order, not inside its parent.
  world.image(world.canvas(3, &base), {0, 0}, {50, 50}, {0.7f, 0, 0, 1});

  // Canvases go by sort order: the two with 0, then 3, then 5. Within the base canvas a parent
  // comes before its children, and a whole branch before the next sibling, which puts 0.4 ahead of
  // 0.5.
  EXPECT_EQ(quadReds(world.build()), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.9f}));
}

TEST(UiGeometry, ChildrenAreLaidOutInTheirParentsRect) {
  World world;
  Object& panel = world.element(world.canvas(), {100, 100}, {400, 400});
  panel.addComponent<Panel>().setColor({0, 0, 0, 0.5f});
  Object& stretched = world.scene.createObject("Stretched", &panel);
  auto& rect = stretched.addComponent<RectElement>();
  // With the anchors on opposite corners of the parent, the size is a difference from the
  // parent's: 400 - 20 = 380 each way, so x runs from 110 to 490.
  rect.setAnchors(Vec2(0), Vec2(1));
  rect.setSize({-20, -20});  // 10 in from each edge
  stretched.addComponent<Image>();
  const UiDrawList list = world.build();
  ASSERT_EQ(list.vertices.size(), 12u);
  expectBounds(cover(list.vertices, 0, 6).bounds, {100, 580}, {500, 980});
  expectBounds(cover(list.vertices, 6, 6).bounds, {110, 590}, {490, 970});
}

TEST(UiGeometry, ScaledImagesDrawInTheirScaledRect) {
  // A 400x200 panel centred on canvas (500, 400); its child image fills it.
  // Screen pixels, y down: the unscaled panel spans (300, 580)..(700, 780).
  struct Case {
    const char* name;
    Vec3 panelScale, imageScale;
    Vec2 min, max;
  };
  // Scales multiply down the tree: a half inside a half leaves 400 / 4 = 100 by 200 / 4 = 50
  // pixels around the unmoved centre (500, 680), which gives x 450 to 550 and y 655 to 705.
  const Case cases[] = {
      {"unscaled", Vec3(1), Vec3(1), {300, 580}, {700, 780}},
      {"half-scale panel, about its centre", {.5f, .5f, 1}, Vec3(1), {400, 630}, {600, 730}},
      {"half-scale image inside it: a quarter", {.5f, .5f, 1}, {.5f, .5f, 1}, {450, 655}, {550, 705}},
      {"mirrored: the same pixels, still clockwise", {-1, -1, 1}, Vec3(1), {300, 580}, {700, 780}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Object& panel = world.element(world.canvas(), {500, 400}, {400, 200});
    // Moves the pivot to the middle, so the position (500, 400) now names the panel's centre and
    // scaling shrinks it evenly about that point.
    panel.find<RectElement>()->setPivot({.5f, .5f});
    panel.setLocalScale(c.panelScale);
    Object& image = world.scene.createObject("Image", &panel);
    image.addComponent<RectElement>().setAnchors(Vec2(0), Vec2(1));
    image.find<RectElement>()->setSize(Vec2(0));
    image.addComponent<Image>();
    image.setLocalScale(c.imageScale);
    const UiDrawList list = world.build();
    ASSERT_EQ(list.vertices.size(), 6u);
    expectBounds(cover(list.vertices).bounds, c.min, c.max);
  }

  World world;
  Object& panel = world.element(world.canvas(), {500, 400}, {400, 200});
  panel.addComponent<Image>();
  world.image(panel, {0, 0}, {100, 100});
  panel.setLocalScale({0, 0, 1});
  EXPECT_TRUE(world.build().vertices.empty()) << "nothing at zero scale, children included";
}

TEST(UiGeometry, HeldButtonDrawsDarker) {
  World world;
  Image& image = world.image(world.canvas(), {0, 0}, {100, 100}, {1, 0.5f, 0.2f, 0.9f});
  Button& button = image.object().addComponent<Button>();
  // Both points name the middle of the image: row 1030 down the screen is 1080 - 1030 = 50 units
  // up the canvas.
  const PointerEvent press{1, {50, 1030}, {50, 50}, Vec2(0), true, kFullHd};

  EXPECT_EQ(world.build().vertices[0].color, (Color{1, 0.5f, 0.2f, 0.9f}));
  button.onPointerDown(press);
  ASSERT_TRUE(button.pressed());
  const Color held = world.build().vertices[0].color;
  // The shade multiplies red, green and blue but leaves alpha alone, so a held button gets darker
  // without becoming more see-through.
  EXPECT_FLOAT_EQ(held.r, kPressedShade);
  EXPECT_FLOAT_EQ(held.g, 0.5f * kPressedShade);
  EXPECT_FLOAT_EQ(held.b, 0.2f * kPressedShade);
  EXPECT_FLOAT_EQ(held.a, 0.9f);
  button.onPointerUp(press);
  EXPECT_EQ(world.build().vertices[0].color, (Color{1, 0.5f, 0.2f, 0.9f}));
  // Its own image darkens, not that of a child.
  Image& child = world.image(image.object(), {0, 0}, {10, 10}, {1, 1, 1, 1});
  button.onPointerDown(press);
  const UiDrawList list = world.build();
  ASSERT_EQ(list.vertices.size(), 12u);
  // A child is drawn after its parent, so the second quad is the child's and has to keep its
  // colour while the button around it is held.
  EXPECT_EQ(list.vertices[6].color, child.color());
}

// A button that is not interactable is drawn dimmed, with what lies inside
// it (its label's image here), and bright again once interactable; a
// sibling outside it keeps its colour.
TEST(UiGeometry, AnInertButtonDrawsDimmedWithItsInsides) {
  World world;
  const Color orange{1, 0.6f, 0, 1};
  Image& image = world.image(world.canvas(), {0, 0}, {100, 100}, orange);
  Button& button = image.object().addComponent<Button>();
  world.image(image.object(), {0, 0}, {10, 10}, {1, 1, 1, 1});
  world.image(world.canvas(), {200, 0}, {10, 10}, orange);
  button.setInteractable(false);
  const UiDrawList inert = world.build();
  ASSERT_EQ(inert.vertices.size(), 18u);
  const Color dimmed = inert.vertices[0].color;
  EXPECT_EQ(dimmed, inertColor(orange));
  EXPECT_FLOAT_EQ(dimmed.a, kInertOpacity);
  EXPECT_LT(dimmed.r - dimmed.b, orange.r - orange.b) << "nearer its grey";
  EXPECT_EQ(inert.vertices[6].color, inertColor({1, 1, 1, 1})) << "the label inside it";
  EXPECT_EQ(inert.vertices[12].color, orange) << "a control beside it";
  button.setInteractable(true);
  EXPECT_EQ(world.build().vertices[0].color, orange);
}

TEST(UiGeometry, SliderShowsATrackAndAKnobAtItsValue) {
  World world;
  Object& object = world.element(world.canvas(), {100, 0}, {400, 40});  // screen x 100..500, y 1040..1080
  Slider& slider = object.addComponent<Slider>();
  slider.setRange(0, 100);
  slider.setValueSilently(25);
  const UiDrawList list = world.build();
  // Three quads in drawing order: track, fill, knob. The value 25 of 0..100 lies a quarter along
  // the 400 pixels, at x 200; the fill ends there and the knob, as wide as the slider is high, is
  // centred on it from 180 to 220.
  ASSERT_EQ(list.vertices.size(), 18u);
  const Coverage track = cover(list.vertices, 0, 6), fill = cover(list.vertices, 6, 6),
                 knob = cover(list.vertices, 12, 6);
  expectBounds(track.bounds, {100, 1055}, {500, 1065});
  expectBounds(fill.bounds, {100, 1055}, {200, 1065});
  expectBounds(knob.bounds, {180, 1040}, {220, 1080});
  EXPECT_EQ(list.vertices[0].color, kSliderTrackColor);
  EXPECT_EQ(list.vertices[12].color, kSliderKnobColor);

  // At its minimum the fill is gone and the knob sits on the left edge.
  slider.setValueSilently(-5);
  const UiDrawList empty = world.build();
  ASSERT_EQ(empty.vertices.size(), 12u);
  expectBounds(cover(empty.vertices, 6, 6).bounds, {80, 1040}, {120, 1080});
}

// A map image at screen x 1000..1300, y 100..400 showing a view of 100 m
// across around the origin: 3 pixels a metre, north up.
struct MapWorld : World {
  MapWorld() {
    shown = &image(canvas(), {1000, 680}, {300, 300});
    view = &shown->object().addComponent<TopDownView>();
    view->image = shown;
    view->metresAcross = 100;
  }
  // Hides World::build, which hands over no views. The picture described here is 125 m wide around
  // the origin, wherever the view's centre is now; with `drawn` false the view counts as having no
  // picture yet.
  UiDrawList build(bool drawn = true) const {
    const ShownView shown{view, drawn, DrawnPicture{Vec3(0), 125, 128, 0}};
    UiDrawList list;
    buildInterface(scene, kFullHd, nullptr, list, std::span(&shown, 1));
    return list;
  }
  // The centre of the filled shape of the last mark drawn (its last `count` vertices).
  static Vec2 lastShapeCentre(const UiDrawList& list, std::size_t count) {
    // The middle of the bounding box is the centre only for a shape that is symmetric about it, as
    // a dot is; an arrow's tip has to be looked for instead.
    const Coverage shape = cover(list.vertices, list.vertices.size() - count, count);
    return (shape.bounds.min + shape.bounds.max) * 0.5f;
  }

  Image* shown = nullptr;
  TopDownView* view = nullptr;
};

// A mark's outline is written before the shape it surrounds, so the last half of these vertices is
// the coloured shape on top.
constexpr std::size_t kDotVertices = 2 * 20 * 3;   // an outline disc and the dot, 20 triangles each
constexpr std::size_t kArrowVertices = 2 * 2 * 3;  // an outline arrow and the arrow, 2 triangles each

// The image samples the part of the picture around the view's centre now;
// the picture is 1.25 times as wide as shown and v runs north, so the
// top-left corner is the picture's north-west of the shown part. Before a
// picture is drawn the image keeps its own look.
TEST(UiGeometry, AViewImageShowsThePartOfItsPictureAroundTheCentre) {
  struct Case {
    const char* what;
    Vec3 centre;
    Vec2 topLeft, bottomRight;
  };
  const Case cases[] = {
      {"where it was drawn", {0, 0, 0}, {0.1f, 0.9f}, {0.9f, 0.1f}},
      {"10 m east and 5 m south since", {10, 0, -5}, {0.18f, 0.86f}, {0.98f, 0.06f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapWorld world;
    world.view->centre = c.centre;
    const UiDrawList list = world.build();
    ASSERT_EQ(list.vertices.size(), 6u);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].source.view, world.view);
    EXPECT_EQ(list.batches[0].source.file, nullptr);
    for (const UiVertex& v : list.vertices) {
      EXPECT_EQ(v.textured, UiVertex::image);
      const Vec2 along = (v.position - Vec2(1000, 100)) / 300.0f;
      const Vec2 uv = c.topLeft + along * (c.bottomRight - c.topLeft);
      EXPECT_NEAR(v.uv.x, uv.x, 1e-5f);
      EXPECT_NEAR(v.uv.y, uv.y, 1e-5f);
    }
  }
  MapWorld world;
  const UiDrawList list = world.build(false);
  ASSERT_EQ(list.vertices.size(), 6u);
  EXPECT_TRUE(list.batches.empty());
  EXPECT_EQ(list.vertices[0].textured, UiVertex::plain);
}

// A dot lands where its point is on the map, kept whole inside the image; a
// point off the map is drawn at the edge on the line from the centre towards
// it when it keeps to the edge, else not at all. Size 20: radius 10, outline
// 2.8, so a dot's centre stays 12.8 px inside the edge.
TEST(UiGeometry, MarksSitWhereTheirPointsAreOnTheMap) {
  // How far a dot's centre may lie from the middle of the 300 pixel image: half its width less the
  // dot's radius and outline, 137.2 pixels.
  constexpr float room = 150 - 12.8f;
  struct Case {
    const char* what;
    Vec3 point;
    bool keepAtEdge;
    bool drawn;
    Vec2 at;
  };
  // At 3 pixels a metre, 25 m east and 20 m north is 75 right and 60 up of (1150, 250). A point 49
  // m east is on the map but would be 147 pixels out, more than 137.2, so it is pulled in even
  // without keepAtEdge. The far north-east point keeps its direction: 250 is half of 500, so it
  // moves up half as far as right.
  const Case cases[] = {
      {"at the centre", {0, 5, 0}, false, true, {1150, 250}},
      {"25 m east and 20 m north", {25, 0, 20}, false, true, {1225, 190}},
      {"just inside the east edge", {49, 0, 0}, false, true, {1150 + room, 250}},
      {"far north, kept at the edge", {0, 0, 500}, true, true, {1150, 250 - room}},
      {"far north-east, kept at the edge", {500, 0, 250}, true, true, {1150 + room, 250 - room / 2}},
      {"far south, not kept", {0, 0, -500}, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapWorld world;
    world.view->marks.push_back(
        {.position = c.point, .color = {1, 0, 0, 1}, .size = 20, .keepAtEdge = c.keepAtEdge});
    const UiDrawList list = world.build();
    if (!c.drawn) {
      EXPECT_EQ(list.vertices.size(), 6u);
      continue;
    }
    ASSERT_EQ(list.vertices.size(), 6 + kDotVertices);
    const Vec2 at = MapWorld::lastShapeCentre(list, kDotVertices / 2);
    EXPECT_NEAR(at.x, c.at.x, 0.05f);
    EXPECT_NEAR(at.y, c.at.y, 0.05f);
    // The outline is the widest part of the mark, so if it fits in the image the dot does too.
    const Coverage outline = cover(list.vertices, 6, kDotVertices / 2);
    EXPECT_GE(outline.bounds.min.x, 1000 - 0.01f);
    EXPECT_LE(outline.bounds.max.x, 1300 + 0.01f);
    EXPECT_GE(outline.bounds.min.y, 100 - 0.01f);
    EXPECT_LE(outline.bounds.max.y, 400 + 0.01f);
    EXPECT_EQ(list.vertices.back().color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(list.vertices[6].color, kMarkOutlineColor);
  }
}

// The border is drawn over the picture's edge, and marks keep inside it.
TEST(UiGeometry, AViewsBorderFramesThePictureWithTheMarksInside) {
  MapWorld world;
  world.view->border = 10;
  world.view->borderColor = {0, 0, 0, 1};
  world.view->marks.push_back({.position = {0, 0, 500}, .size = 20, .keepAtEdge = true});
  const UiDrawList list = world.build();
  // The order is picture, border, marks: the border's four quads of six vertices start at 6 and
  // the mark comes last, on top of both.
  ASSERT_EQ(list.vertices.size(), 6 + 24 + kDotVertices);
  const Coverage border = cover(list.vertices, 6, 24);
  expectBounds(border.bounds, {1000, 100}, {1300, 400});
  // The area is that of a frame with no part counted twice, 90000 - 78400 = 11600; quads
  // overlapping in the corners would add to it.
  EXPECT_NEAR(border.area, 300 * 300 - 280 * 280, 0.5f);
  EXPECT_EQ(list.vertices[6].color, (Color{0, 0, 0, 1}));
  const Vec2 at = MapWorld::lastShapeCentre(list, kDotVertices / 2);
  EXPECT_NEAR(at.x, 1150, 0.05f);
  // The kept mark measures its distance from the border's inner side, not from the image's edge:
  // 100 + 10 + 12.8 = 122.8.
  EXPECT_NEAR(at.y, 100 + 10 + 12.8f, 0.05f);
}

// North is up the screen and east to the right, so the tip (the farthest
// corner, 0.6 of the length ahead) lies that way from the mark's point.
TEST(UiGeometry, AnArrowPointsAlongItsHeading) {
  for (const float heading : {0.0f, 90.0f, 180.0f, 270.0f, 45.0f, 300.0f}) {
    SCOPED_TRACE(heading);
    MapWorld world;
    world.view->marks.push_back(
        {.color = {1, 1, 1, 1}, .shape = TopDownView::Mark::arrow, .heading = heading, .size = 40});
    const UiDrawList list = world.build();
    ASSERT_EQ(list.vertices.size(), 6 + kArrowVertices);
    // Called only for the winding check inside it, so the measured shape is dropped.
    cover(list.vertices, 6);  // every triangle clockwise
    // Starts at the mark's own point, so any corner farther out replaces it; only the coloured
    // arrow, the last half of the mark, is searched, because the outline reaches farther.
    Vec2 tip{1150, 250};
    for (std::size_t i = list.vertices.size() - kArrowVertices / 2; i < list.vertices.size(); ++i)
      if (glm::length(list.vertices[i].position - Vec2(1150, 250)) > glm::length(tip - Vec2(1150, 250)))
        tip = list.vertices[i].position;
    const float h = glm::radians(heading);
    // The tip lies 0.6 * 40 = 24 pixels ahead: heading 90 gives (1174, 250). The cosine is
    // subtracted because north is up while rows grow downwards.
    EXPECT_NEAR(tip.x, 1150 + 24 * std::sin(h), 0.05f);
    EXPECT_NEAR(tip.y, 250 - 24 * std::cos(h), 0.05f);
  }
}

// An arrow image is an arrowhead about its rect's centre with a dark rim
// under it; its tip (the rim's) touches the rect's nearer edge, the way its
// heading points.
TEST(UiGeometry, AnArrowImagePointsAlongItsHeadingInsideItsRect) {
  for (const float heading : {0.0f, 90.0f, 180.0f, -90.0f, 45.0f}) {
    SCOPED_TRACE(heading);
    World world;
    Image& arrow = world.image(world.canvas(), {500, 300}, {80, 60}, {1, 0.8f, 0.1f, 1});
    arrow.setShape(Image::arrow);
    arrow.setHeading(heading);
    const UiDrawList list = world.build();
    ASSERT_EQ(list.vertices.size(), kArrowVertices);
    cover(list.vertices);  // every triangle clockwise
    EXPECT_EQ(list.vertices.front().color, kMarkOutlineColor) << "the rim first, under the fill";
    EXPECT_EQ(list.vertices.back().color, (Color{1, 0.8f, 0.1f, 1}));
    const Vec2 centre{540, 1080 - 330};
    Vec2 tip = centre;
    for (const UiVertex& v : list.vertices)
      if (glm::length(v.position - centre) > glm::length(tip - centre)) tip = v.position;
    const float h = glm::radians(heading);
    EXPECT_NEAR(tip.x, centre.x + 30 * std::sin(h), 0.05f);
    EXPECT_NEAR(tip.y, centre.y - 30 * std::cos(h), 0.05f);
  }
}

TEST(UiGeometry, ASteadyMapBuildsWithoutAllocating) {
  MapWorld world;
  for (int i = 0; i < 6; ++i)
    world.view->marks.push_back({.position = {10.0f * static_cast<float>(i), 0, 300}, .keepAtEdge = true});
  world.view->marks.push_back({.shape = TopDownView::Mark::arrow, .heading = 30});
  const ShownView shown{world.view, true, DrawnPicture{Vec3(0), 125, 128, 0}};
  UiDrawList list;
  // This first build is not counted: it lets the list grow to the size it needs, so that the later
  // frames can reuse its memory.
  buildInterface(world.scene, kFullHd, nullptr, list, std::span(&shown, 1));
  const std::size_t size = list.vertices.size();
  allocations = 0;
  counting = true;
  for (int frame = 0; frame < 3; ++frame) {
    // Moving the centre makes the texture coordinates and marks differ from frame to frame, while
    // the number of vertices stays the same.
    world.view->centre.x += 1;
    list.clear();
    buildInterface(world.scene, kFullHd, nullptr, list, std::span(&shown, 1));
  }
  // Switched off before the expectations, which may allocate on their own account.
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(list.vertices.size(), size);
}

// Shares one font among the tests of the suite. It is held by pointer so that it can be made and
// destroyed with the suite, and as an optional because loading can fail.
class UiGeometryText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // A failed load leaves the optional empty and the reason in `error`, which is kept for SetUp
    // to report.
    font = new std::optional<Font>(Font::load(Font::defaultPath(), 64, error));
    loadError = error;
  }
  static void TearDownTestSuite() {
    delete font;
    font = nullptr;
  }
  // A fatal failure here keeps the test body from running, so the bodies can dereference the font
  // without checking it again.
  void SetUp() override { ASSERT_TRUE(font->has_value()) << loadError; }

  inline static std::optional<Font>* font = nullptr;
  inline static std::string loadError;
};

TEST_F(UiGeometryText, TextDrawsGlyphsInItsRectWhenThereIsAFont) {
  World world;
  Object& label = world.element(world.canvas(), {300, 300}, {600, 120});
  Text& text = label.addComponent<Text>();
  text.setText("Hi");
  text.setFontSize(60);
  text.setColor({0, 1, 0, 1});
  EXPECT_TRUE(world.build(kFullHd, nullptr).vertices.empty());

  for (const Vec2 screen : {kFullHd, Vec2(1280, 720)}) {
    SCOPED_TRACE(screen.x);
    const float s = screen.y / 1080;
    const UiDrawList list = world.build(screen, &**font);
    // One quad for each of the two letters, whatever the screen size.
    ASSERT_EQ(list.vertices.size(), 12u);
    const Coverage glyphs = cover(list.vertices);
    EXPECT_GE(glyphs.bounds.min.x, 300 * s);
    EXPECT_LE(glyphs.bounds.max.x, 900 * s);
    // The rect spans canvas y 300 to 420, so its top row is the screen height less 420 scaled
    // units: 660 on the large screen and 440 on the small one.
    EXPECT_GE(glyphs.bounds.min.y, screen.y - 420 * s);
    EXPECT_LE(glyphs.bounds.max.y, screen.y - 300 * s);
    // The font size is in canvas units too: the 'H' is over half of it high.
    EXPECT_GT(glyphs.bounds.max.y - glyphs.bounds.min.y, 30 * s);
    EXPECT_LT(glyphs.bounds.max.y - glyphs.bounds.min.y, 60 * s);
    for (const UiVertex& v : list.vertices) {
      EXPECT_EQ(v.textured, 1);
      EXPECT_EQ(v.color, (Color{0, 1, 0, 1}));
    }
  }

  text.setColor({0, 1, 0, 0});
  EXPECT_TRUE(world.build(kFullHd, &**font).vertices.empty());
}

TEST_F(UiGeometryText, TextSizeFollowsTheSmallerMagnitudeOfTheBuiltUpScale) {
  World world;
  Object& panel = world.element(world.canvas(), {0, 0}, {1200, 600});
  Object& label = world.element(panel, {100, 100}, {1000, 400});
  Text& text = label.addComponent<Text>();
  text.setText("H");
  text.setFontSize(200);
  // Builds the interface afresh and measures the single letter, so each call sees the scales set
  // just before it.
  const auto height = [&] {
    const Bounds b = cover(world.build(kFullHd, &**font).vertices).bounds;
    return b.max.y - b.min.y;
  };
  const float plain = height();
  // Makes sure the letter is big enough for the 2 pixel tolerance below to tell a half from a
  // quarter of its height.
  ASSERT_GT(plain, 100);
  struct Case {
    const char* name;
    Vec3 panel, label;
    float share;
  };
  // Squeezing x alone also halves the height, because glyphs take one size for both axes, the
  // smaller. The sign is dropped first, so -1 counts as 1 and not as the smallest.
  const Case cases[] = {
      {"half-scale label", Vec3(1), {.5f, .5f, 1}, .5f},
      {"half-scale parent", {.5f, .5f, 1}, Vec3(1), .5f},
      {"built up: a quarter", {.5f, .5f, 1}, {.5f, .5f, 1}, .25f},
      {"squeezed in x only: the smaller axis", Vec3(1), {.5f, 1, 1}, .5f},
      {"mirrored: full size", Vec3(1), {-1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The world is shared by the rows, so both scales are set each time and nothing is left over
    // from the row before.
    panel.setLocalScale(c.panel);
    label.setLocalScale(c.label);
    EXPECT_NEAR(height(), plain * c.share, 2);
  }
}

TEST_F(UiGeometryText, TextDrawsOverTheImageOfItsObject) {
  World world;
  Image& image = world.image(world.canvas(), {0, 0}, {400, 100}, {0.5f, 0.5f, 0.5f, 1});
  image.object().addComponent<Text>().setText("OK");
  const UiDrawList list = world.build(kFullHd, &**font);
  // One quad for the image and two for the letters. The image has to come first, since later
  // triangles paint over earlier ones.
  ASSERT_EQ(list.vertices.size(), 18u);
  EXPECT_EQ(list.vertices[0].textured, 0);
  EXPECT_EQ(list.vertices[6].textured, 1);
}

// An outline is eight copies of the glyphs in the outline colour, shifted
// by its width in canvas units to the sides and corners, drawn first; the
// text itself lies on top where it would without one.
TEST_F(UiGeometryText, AnOutlinedTextDrawsItsRimUnderTheGlyphs) {
  World world;
  Object& label = world.element(world.canvas(), {300, 300}, {600, 120});
  Text& text = label.addComponent<Text>();
  text.setText("Hi");
  text.setFontSize(60);
  text.setColor({1, 1, 1, 1});
  const Vec2 screen{1280, 720};
  const UiDrawList plain = world.build(screen, &**font);
  ASSERT_EQ(plain.vertices.size(), 12u);
  text.setOutlineWidth(3);
  text.setOutlineColor({0, 0, 0, 0.8f});
  const UiDrawList outlined = world.build(screen, &**font);
  ASSERT_EQ(outlined.vertices.size(), 9 * 12u);
  const Bounds glyphs = cover(plain.vertices).bounds;
  const Bounds rim = cover(outlined.vertices, 0, 8 * 12).bounds;
  for (std::size_t i = 0; i < 8 * 12; ++i) EXPECT_EQ(outlined.vertices[i].color, (Color{0, 0, 0, 0.8f}));
  // 3 units at 2/3 of a pixel a unit, give or take the snap to whole pixels.
  expectBounds(rim, glyphs.min - Vec2(2), glyphs.max + Vec2(2), 0.51f);
  for (std::size_t i = 0; i < 12; ++i)
    EXPECT_EQ(outlined.vertices[8 * 12 + i].position, plain.vertices[i].position);

  for (const float none : {0.0f, -2.0f}) {
    text.setOutlineWidth(none);
    EXPECT_EQ(world.build(screen, &**font).vertices.size(), 12u);
  }
  text.setOutlineWidth(3);
  text.setOutlineColor({0, 0, 0, 0});
  EXPECT_EQ(world.build(screen, &**font).vertices.size(), 12u);
}

TEST_F(UiGeometryText, ASteadyInterfaceBuildsWithoutAllocating) {
  World world;
  Object& canvas = world.canvas();
  // Left empty, but it gives the build more than one canvas to put in order.
  world.canvas(1);
  Image& gauge = world.image(canvas, {0, 0}, {200, 200});
  gauge.setFillMethod(Image::radial);
  gauge.setFillAmount(0.6f);
  world.element(canvas, {300, 0}, {400, 40}).addComponent<Slider>().setValueSilently(0.5f);
  Object& label = world.element(canvas, {0, 300}, {600, 100});
  // Two lines with letters beyond ASCII, so line breaks and multi-byte characters are part of what
  // must not allocate.
  label.addComponent<Text>().setText("Yük: 12 t\nHız: 4 km/s");

  UiDrawList list;
  // The uncounted first build takes whatever memory the list needs, and its size is kept to show
  // that the later frames draw as much.
  buildInterface(world.scene, kFullHd, &**font, list);
  const std::size_t size = list.vertices.size();
  ASSERT_GT(size, 0u);
  allocations = 0;
  counting = true;
  for (int frame = 0; frame < 3; ++frame) {
    // The same list is emptied and filled again rather than replaced, because a new one would have
    // to allocate its vertices in every frame.
    list.clear();
    buildInterface(world.scene, kFullHd, &**font, list);
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(list.vertices.size(), size);
}

}  // namespace
}  // namespace engine

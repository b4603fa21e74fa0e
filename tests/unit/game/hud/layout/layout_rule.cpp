/*
 * Measures a laid-out interface on one screen size and reports, as text, boxes that leave the safe
 * area, boxes that overlap and words too big for their rects. checkLayout works out the safe area,
 * then gatherCanvases walks down from the scene's roots and hands the outermost canvases to a
 * Gatherer. The Gatherer appends elements, covers and word faults to one shared LayoutCheck.
 * checkPairs has to run last, because it compares every element with the later ones and needs the
 * full list of covers. List order stands for drawing order, so the later of two elements lies on
 * top.
 */
#include "layout_rule.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/slider.h"
#include "engine/ui/stick_input.h"
#include "engine/ui/text.h"

namespace game::layout {

namespace {

// Half a pixel either way is rounding, not a fault.
constexpr float kTolerance = 0.5f;

bool isControl(const engine::Object& object) {
  return object.find<engine::Button>() || object.find<engine::Slider>() || object.find<engine::StickInput>();
}

// Takes touches without being a control: a camera drag area meant to lie
// behind the controls.
bool isTouchSurface(const engine::Object& object) {
  return !isControl(object) && object.find<engine::PointerTarget>();
}

// A Rect holds a corner and a size, so the far corner is turned back into a size: (0,0)-(10,10)
// with (5,5)-(20,8) gives min (0,0) and size (20,10).
engine::Rect unite(const engine::Rect& a, const engine::Rect& b) {
  const engine::Vec2 low = glm::min(a.min, b.min);
  const engine::Vec2 high = glm::max(a.max(), b.max());
  return {low, high - low};
}

// Both sides must pass the tolerance: a 200 x 0.4 strip has no area.
bool hasArea(const engine::Rect& r) { return r.size.x > kTolerance && r.size.y > kTolerance; }

// The tolerance widens `outer`: with an edge at 100, a box starting at 99.6 is inside and one
// starting at 99.4 is not.
bool inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.min.x >= outer.min.x - kTolerance && inner.min.y >= outer.min.y - kTolerance &&
         inner.max().x <= outer.max().x + kTolerance && inner.max().y <= outer.max().y + kTolerance;
}

// Starts at the parent, so an object is not its own ancestor.
bool isAncestor(const engine::Object* maybeParent, const engine::Object* object) {
  for (const engine::Object* o = object->parent(); o; o = o->parent())
    if (o == maybeParent) return true;
  return false;
}

// Rounds to whole pixels for messages; the checks compare the unrounded values.
std::string describe(const engine::Rect& r) {
  return fmt::format("({:.0f},{:.0f})-({:.0f},{:.0f})", r.min.x, r.min.y, r.max().x, r.max().y);
}

// Walks one canvas in drawing order and gathers what counts.
class Gatherer {
 public:
  Gatherer(const ShownPanels& shown, const engine::Font& font, engine::Vec2 pixels, LayoutCheck& out)
      : shown_(shown), font_(font), pixels_(pixels), out_(out) {}

  // The space must be set before any visit, since pixelRect and wordsBox scale by it.
  void canvas(const engine::Object& canvasObject, const engine::Canvas& canvas) {
    space_ = canvas.space(pixels_);
    for (const engine::Object* child : canvasObject.children()) visit(*child, nullptr);
  }

 private:
  // Canvas units to screen pixels: at scale 1.5 a corner (100,40) with size (200,200) becomes
  // (150,60) with (300,300).
  engine::Rect pixelRect(const engine::Rect& canvasRect) const {
    const float s = space_.scale();
    return {canvasRect.min * s, canvasRect.size * s};
  }
  bool coversScreen(const engine::Rect& box) const {
    return box.min.x <= kTolerance && box.min.y <= kTolerance && box.max().x >= pixels_.x - kTolerance &&
           box.max().y >= pixels_.y - kTolerance;
  }
  static bool draws(const engine::Visual* visual) {
    return visual && visual->enabled() && visual->color().a > 0;
  }

  // The box a Text's words take in its rect (lines aligned across, the
  // block centred up and down, as the font lays them out); checks that
  // they fit. Nothing when it has no words.
  std::optional<engine::Rect> wordsBox(const engine::Object& object) {
    // Each call can add a fault, so a Text must be measured once only. visit keeps to this by not
    // descending into a control whose children footprint has already measured.
    const auto* text = object.find<engine::Text>();
    if (!draws(text) || text->text().empty()) return std::nullopt;
    const engine::ElementFrame frame = engine::layoutFrameOf(object, pixels_);
    const engine::Rect rect = pixelRect(frame.rect());
    // The smaller of the two scales sets the size, and abs lets a mirrored element through: font
    // size 34 at canvas scale 1.5 and frame scale (1, -0.5) gives 25.5 pixels.
    const float size =
        text->fontSize() * space_.scale() * std::min(std::abs(frame.scale.x), std::abs(frame.scale.y));
    const engine::Vec2 words = font_.measure(text->text(), size);
    if (words.x > rect.size.x + kTolerance || words.y > rect.size.y + kTolerance)
      out_.faults.push_back(
          fmt::format("the words \"{}\" of {} ({:.0f} x {:.0f} px) do not fit its rect {:.0f} x {:.0f}",
                      text->text(), object.path(), words.x, words.y, rect.size.x, rect.size.y));
    // Left is the fallback. For a rect from 100 to 300 and words 150 wide, left starts at 100,
    // centre at 125 and right at 150.
    float left = rect.min.x;
    if (text->alignment() == engine::Text::centre) left = rect.centre().x - words.x / 2;
    if (text->alignment() == engine::Text::right) left = rect.max().x - words.x;
    return engine::Rect{{left, rect.centre().y - words.y / 2}, words};
  }

  // A control's own rect grown by what is drawn inside it.
  void footprint(const engine::Object& object, engine::Rect& box) {
    for (const engine::Object* child : object.children()) {
      // Skipping a child skips its whole subtree too.
      if (!shown_.shows(*child) || !child->find<engine::RectElement>()) continue;
      if (auto words = wordsBox(*child)) box = unite(box, *words);
      if (draws(child->find<engine::Image>())) {
        const engine::Rect rect = pixelRect(engine::layoutRectOf(*child, pixels_));
        // Without this test an empty image would still stretch the box to where it sits.
        if (hasArea(rect)) box = unite(box, rect);
      }
      // Goes on below a child that draws nothing itself, as its own children may draw.
      footprint(*child, box);
    }
  }

  void add(const engine::Object& object, const engine::Rect& box, bool control, const engine::Object* modal) {
    out_.elements.push_back({&object, object.path(), box, control, modal});
  }

  void visit(const engine::Object& object, const engine::Object* modal) {
    if (!shown_.shows(object)) return;
    if (const auto* nested = object.find<engine::Canvas>()) {
      // A nested canvas has its own scale, so it gets its own Gatherer; this one keeps its space_
      // for the siblings still to come.
      Gatherer inner(shown_, font_, pixels_, out_);
      inner.canvas(object, *nested);
      return;
    }
    if (object.find<engine::RectElement>()) {
      const engine::Rect rect = pixelRect(engine::layoutRectOf(object, pixels_));
      if (isControl(object)) {
        engine::Rect box = rect;
        if (auto words = wordsBox(object)) box = unite(box, *words);
        footprint(object, box);
        if (hasArea(box)) add(object, box, true, modal);
        // Returning here keeps a control's label and images from being counted again as readouts.
        // It also means that a control's own image adds no cover.
        return;
      }
      const auto* image = object.find<engine::Image>();
      if (isTouchSurface(object) && !draws(image)) {
        // behind everything by design (a drawn one, such as an ad's banner,
        // is seen and counts as the image it draws)
      } else if (image && dynamic_cast<const engine::Panel*>(image)) {
        // `modal` is a by-value parameter, so the change reaches this object's subtree but not its
        // siblings. A Panel inside a Panel takes over for its own subtree.
        modal = &object;
        // Only full opacity hides: a backdrop at 0.6 still marks its subtree as modal but gives no
        // cover.
        if (draws(image) && image->color().a >= 1) out_.covers.push_back({modal, rect});
      } else if (auto words = wordsBox(object)) {
        add(object, *words, false, modal);
      } else if (draws(image) && hasArea(rect) && !coversScreen(rect)) {
        add(object, rect, false, modal);
        if (modal && image->color().a >= 1) out_.covers.push_back({modal, rect});
      }
    }
    // Children come after their parent, which keeps the list in drawing order.
    for (const engine::Object* child : object.children()) visit(*child, modal);
  }

  const ShownPanels& shown_;
  const engine::Font& font_;
  engine::Vec2 pixels_;
  LayoutCheck& out_;
  engine::CanvasSpace space_{engine::Vec2(1)};
};

// Whether `beneath`, drawn first, is hidden by a cover of the modal `above` lies in.
bool hiddenBy(const CountedElement& beneath, const CountedElement& above, const LayoutCheck& check) {
  // Elements of the same modal are checked against each other, and one outside any modal hides
  // nothing.
  if (!above.modal || beneath.modal == above.modal) return false;
  return std::any_of(check.covers.begin(), check.covers.end(), [&](const ModalCover& cover) {
    return cover.modal == above.modal && overlaps(cover.box, beneath.box);
  });
}

void checkPairs(LayoutCheck& check) {
  const auto& all = check.elements;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const CountedElement& a = all[i];
    if (!inside(a.box, check.safeArea))
      check.faults.push_back(
          fmt::format("{} {} leaves the safe area {}", a.path, describe(a.box), describe(check.safeArea)));
    // Starting at i + 1 takes each pair once, with `a` always the one drawn earlier.
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const CountedElement& b = all[j];
      // A box and what is nested in it may overlap, at whatever depth.
      if (!overlaps(a.box, b.box) || isAncestor(a.object, b.object) || isAncestor(b.object, a.object))
        continue;
      if (hiddenBy(a, b, check)) continue;  // b is drawn later, over a
      check.faults.push_back(
          fmt::format("{} {} overlaps {} {}", a.path, describe(a.box), b.path, describe(b.box)));
    }
  }
}

void gatherCanvases(const engine::Object& object, const ShownPanels& shown, const engine::Font& font,
                    engine::Vec2 pixels, LayoutCheck& out) {
  if (!shown.shows(object)) return;
  // Stops at the first canvas on the way down, because the Gatherer handles those nested in it;
  // going on would count them twice.
  if (const auto* canvas = object.find<engine::Canvas>()) {
    Gatherer(shown, font, pixels, out).canvas(object, *canvas);
    return;
  }
  for (const engine::Object* child : object.children()) gatherCanvases(*child, shown, font, pixels, out);
}

}  // namespace

// Looks at this object alone. A hidden parent hides its children because the walks stop at it.
bool ShownPanels::shows(const engine::Object& object) const {
  const auto it = overrides.find(object.path());
  return it == overrides.end() ? object.activeSelf() : it->second;
}

// The shared span runs from the larger near edge to the smaller far edge: 0-200 and 190-310 share
// 10, while edges that just touch share 0. Both directions must pass the tolerance.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  const float across = std::min(a.max().x, b.max().x) - std::max(a.min.x, b.min.x);
  const float up = std::min(a.max().y, b.max().y) - std::max(a.min.y, b.min.y);
  return across > kTolerance && up > kTolerance;
}

LayoutCheck checkLayout(const engine::Scene& scene, const ShownPanels& shown, const ScreenShape& shape,
                        const engine::Font& font) {
  LayoutCheck check;
  check.safeArea.min = {shape.insetLeft, shape.insetBottom};
  // Uses the min set just above: 1920 x 1080 with insets of 100 left and right and 10 top and
  // bottom gives min (100,10) and size (1720,1060).
  check.safeArea.size = shape.pixels - check.safeArea.min - engine::Vec2(shape.insetRight, shape.insetTop);
  for (const engine::Object* root : scene.roots()) gatherCanvases(*root, shown, font, shape.pixels, check);
  checkPairs(check);
  return check;
}

}  // namespace game::layout

#include "engine/render/ui_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/font.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

struct Builder {
  CanvasSpace space;
  const Font* font;
  UiDrawList& out;
  std::span<const ShownView> views;

  PixelRect toPixels(const Rect& rect) const {
    return {space.toScreen({rect.min.x, rect.max().y}), rect.size * space.scale()};
  }

  // The image box of the shape being drawn when it is textured: each corner
  // samples the texture where it lies in the box, from `uvOrigin` at the
  // top-left corner to uvOrigin + uvSpan at the bottom-right (a whole file
  // texture: top row first).
  const PixelRect* texturedBox = nullptr;
  Vec2 uvOrigin{0};
  Vec2 uvSpan{1};

  void vertex(Vec2 position, Color color) {
    if (texturedBox) {
      const Vec2 uv = uvOrigin + (position - texturedBox->min) / texturedBox->size * uvSpan;
      out.vertices.push_back({position, uv, color, UiVertex::image});
    } else {
      out.vertices.push_back({position, Vec2(0), color, UiVertex::plain});
    }
  }

  void triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    vertex(a, color);
    vertex(b, color);
    vertex(c, color);
  }

  // Clockwise on screen: top-left, top-right, bottom-right, then bottom-left.
  void quad(Vec2 min, Vec2 max, Color color) {
    triangle(min, {max.x, min.y}, max, color);
    triangle(min, max, {min.x, max.y}, color);
  }

  // A pie of the box swept clockwise from the top by `fill` of a turn, fanned
  // from the centre out to the box's edge.
  void pie(const PixelRect& box, float fill, Color color) {
    const Vec2 centre = box.min + box.size * 0.5f;
    const Vec2 half = box.size * 0.5f;
    // Directions in the unit square around the centre, y up.
    const auto onScreen = [&](Vec2 unit) {
      return Vec2(centre.x + unit.x * half.x, centre.y - unit.y * half.y);
    };
    const auto edgeAt = [](float angle) {
      const Vec2 d{std::sin(angle), std::cos(angle)};
      return d / std::max(std::abs(d.x), std::abs(d.y));
    };
    const float end = fill * 2 * std::numbers::pi_v<float>;
    constexpr Vec2 corners[] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    Vec2 from = onScreen({0, 1});
    for (int k = 0; k < 4; ++k) {
      const float cornerAngle = (0.25f + 0.5f * static_cast<float>(k)) * std::numbers::pi_v<float>;
      if (cornerAngle >= end) break;
      const Vec2 to = onScreen(corners[k]);
      triangle(centre, from, to, color);
      from = to;
    }
    triangle(centre, from, onScreen(edgeAt(end)), color);
  }

  void image(const Image& image, const PixelRect& box, bool pressed, bool inert) {
    Color color = inert ? inertColor(image.color()) : image.color();
    if (pressed) {
      color.r *= kPressedShade;
      color.g *= kPressedShade;
      color.b *= kPressedShade;
    }
    const ShownView* shown = viewShownIn(image);
    if (color.a > 0) {
      if (shown && shown->drawn) {
        const PictureWindow window = pictureWindow(*shown->view, shown->picture);
        out.useView(*shown->view);
        texturedBox = &box;
        uvOrigin = window.topLeft;
        uvSpan = window.span;
      } else if (image.encodedPng()) {
        out.useEncodedPng(image.encodedPng());
        texturedBox = &box;
        coverBox(image.coverAspect(), box);
      } else if (!image.texture().empty()) {
        out.useTexture(image.texture());
        texturedBox = &box;
        coverBox(image.coverAspect(), box);
      }
      imageShape(image, box, color);
      texturedBox = nullptr;
      uvOrigin = Vec2(0);
      uvSpan = Vec2(1);
    }
    if (shown) {
      frame(*shown->view, box);
      marks(*shown->view, box);
    }
  }

  // The middle of a picture of `aspect` (width over height) that covers the
  // box in its own shape; nothing for an aspect of 0 or an empty box.
  void coverBox(float aspect, const PixelRect& box) {
    if (!(aspect > 0) || !(box.size.x > 0) || !(box.size.y > 0)) return;
    const float boxAspect = box.size.x / box.size.y;
    if (boxAspect > aspect)
      uvSpan.y = aspect / boxAspect;  // wider than the picture: its top and bottom are cut
    else
      uvSpan.x = boxAspect / aspect;
    uvOrigin = (Vec2(1) - uvSpan) * 0.5f;
  }

  // The view's border: four bands inside the box's edge.
  void frame(const TopDownView& view, const PixelRect& box) {
    const float width = std::min(view.border * space.scale(), std::min(box.size.x, box.size.y) * 0.5f);
    if (!(width > 0) || view.borderColor.a <= 0) return;
    const Vec2 min = box.min, max = box.min + box.size;
    quad(min, {max.x, min.y + width}, view.borderColor);
    quad({min.x, max.y - width}, max, view.borderColor);
    quad({min.x, min.y + width}, {min.x + width, max.y - width}, view.borderColor);
    quad({max.x - width, min.y + width}, {max.x, max.y - width}, view.borderColor);
  }

  const ShownView* viewShownIn(const Image& image) const {
    for (const ShownView& shown : views)
      if (shown.view && shown.view->image == &image) return &shown;
    return nullptr;
  }

  // The same triangle, turned to run clockwise on screen (y down).
  void clockwise(Vec2 a, Vec2 b, Vec2 c, Color color) {
    const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (cross < 0) std::swap(b, c);
    triangle(a, b, c, color);
  }

  void disc(Vec2 centre, float radius, Color color) {
    constexpr int segments = 20;
    const float step = 2 * std::numbers::pi_v<float> / segments;
    Vec2 from = centre + Vec2(0, -radius);
    for (int k = 1; k <= segments; ++k) {
      const float angle = step * static_cast<float>(k);
      const Vec2 to = centre + radius * Vec2(std::sin(angle), -std::cos(angle));
      triangle(centre, from, to, color);
      from = to;
    }
  }

  // How far an arrow of `length` reaches from its point: its tip.
  static constexpr float kArrowReach = 0.6f;

  // An arrowhead with a notched back, `length` from tip to back corners,
  // pointing along `heading` degrees (0: up the screen, 90: right).
  void arrow(Vec2 centre, float heading, float length, Color color) {
    const float h = glm::radians(heading);
    const Vec2 along{std::sin(h), -std::cos(h)};
    const Vec2 across{-along.y, along.x};
    const Vec2 tip = centre + along * (kArrowReach * length);
    const Vec2 notch = centre - along * (0.15f * length);
    const Vec2 back = centre - along * ((1 - kArrowReach) * length);
    const Vec2 left = back - across * (0.36f * length);
    const Vec2 right = back + across * (0.36f * length);
    clockwise(tip, right, notch, color);
    clockwise(tip, notch, left, color);
  }

  // The view's marks over the image's box: kept whole inside it, a mark off
  // the map moved to the edge along the line from the centre towards it.
  void marks(const TopDownView& view, const PixelRect& box) {
    const Vec2 middle = box.min + box.size * 0.5f;
    const Vec2 halfBox = box.size * 0.5f;
    const float border = std::max(view.border * space.scale(), 0.0f);
    for (const TopDownView::Mark& mark : view.marks) {
      if (mark.color.a <= 0 || !(mark.size > 0)) continue;
      const float size = mark.size * space.scale();
      const float outline = std::max(kMarkOutlineMin, size * kMarkOutlineShare);
      const bool isArrow = mark.shape == TopDownView::Mark::arrow;
      const float reach = isArrow ? kArrowReach * (size + 2.5f * outline) : size * 0.5f + outline;
      const Vec2 room = glm::max(halfBox - Vec2(reach + border), Vec2(0));
      Vec2 offset = view.onImage(mark.position) * box.size + box.min - middle;
      if (!(std::abs(offset.x) <= halfBox.x && std::abs(offset.y) <= halfBox.y)) {
        if (!mark.keepAtEdge) continue;
        float scale = 1;
        for (int axis = 0; axis < 2; ++axis)
          if (std::abs(offset[axis]) > room[axis])
            scale = std::min(scale, room[axis] / std::abs(offset[axis]));
        offset *= scale;
      } else {
        offset = glm::clamp(offset, -room, room);
      }
      const Vec2 at = middle + offset;
      if (isArrow) {
        arrow(at, mark.heading, size + 2.5f * outline, kMarkOutlineColor);
        arrow(at, mark.heading, size, mark.color);
      } else {
        disc(at, size * 0.5f + outline, kMarkOutlineColor);
        disc(at, size * 0.5f, mark.color);
      }
    }
  }

  // A disc or a ring filling the box, as triangles with edges that fade
  // over kRoundEdge pixels instead of a textured quad: only the pixels the
  // shape covers are drawn, and none reads a texture (unless the image has
  // one, which it then samples across its box).
  void round(const Image& image, const PixelRect& box, Color color) {
    const Vec2 half = box.size * 0.5f;
    const Vec2 centre = box.min + half;
    const float radius = std::max(half.x, half.y);
    const int segments = std::clamp(
        static_cast<int>(std::lround(2 * std::numbers::pi_v<float> * radius / kRoundSegmentLength)), 12, 64);
    const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(segments);
    const float edge = kRoundEdge * 0.5f;
    const bool isRing = image.shape() == Image::ring;
    const Vec2 bandInside = half * (1 - kRingBand);
    Color clear = color;
    clear.a = 0;
    Color inside = color;
    if (isRing) inside.a *= kRingInside;
    // The k-th point clockwise from the top of the ellipse with half axes
    // `axes`, moved out by `by` pixels.
    const auto point = [&](int k, Vec2 axes, float by) {
      const float angle = step * static_cast<float>(k % segments);
      return centre + Vec2(std::sin(angle), -std::cos(angle)) * glm::max(axes + by, Vec2(0));
    };
    // The band from one outline to another, each with its colour.
    const auto ribbon = [&](int k, Vec2 innerAxes, float innerBy, Color innerColor, Vec2 outerAxes,
                            float outerBy, Color outerColor) {
      const Vec2 a = point(k, innerAxes, innerBy), b = point(k + 1, innerAxes, innerBy);
      const Vec2 c = point(k, outerAxes, outerBy), d = point(k + 1, outerAxes, outerBy);
      vertex(a, innerColor);
      vertex(c, outerColor);
      vertex(d, outerColor);
      vertex(a, innerColor);
      vertex(d, outerColor);
      vertex(b, innerColor);
    };
    const Vec2 fillAxes = isRing ? bandInside : half;
    for (int k = 0; k < segments; ++k) {
      // The inside up to where its edge fades in, then (a ring) the fade to
      // the band and the band itself, then the fade out at the rim.
      vertex(centre, inside);
      vertex(point(k, fillAxes, -edge), inside);
      vertex(point(k + 1, fillAxes, -edge), inside);
      if (isRing) {
        ribbon(k, bandInside, -edge, inside, bandInside, edge, color);
        ribbon(k, bandInside, edge, color, half, -edge, color);
      }
      ribbon(k, half, -edge, color, half, edge, clear);
    }
  }

  void imageShape(const Image& image, const PixelRect& box, Color color) {
    if (image.shape() == Image::disc || image.shape() == Image::ring) {
      round(image, box, color);
      return;
    }
    if (image.shape() == Image::arrow) {
      // The tip reaches kArrowReach of the length from the centre: at this
      // length the rim's tip touches the box's nearer edge.
      // It has the dark rim of the marks over a picture, so it reads over
      // sky and ground alike.
      const float length = std::min(box.size.x, box.size.y) * 0.5f / kArrowReach;
      const float rim = std::max(kMarkOutlineMin, length * kMarkOutlineShare);
      const Vec2 centre = box.min + box.size * 0.5f;
      Color rimColor = kMarkOutlineColor;
      rimColor.a *= color.a;
      arrow(centre, image.heading(), length, rimColor);
      arrow(centre, image.heading(), length - 2.5f * rim, color);
      return;
    }
    const float fill = image.fillAmount();
    const Vec2 min = box.min;
    const Vec2 max = box.min + box.size;
    switch (image.fillMethod()) {
      case Image::horizontal:
        if (fill > 0) quad(min, {min.x + box.size.x * fill, max.y}, color);
        return;
      case Image::vertical:
        if (fill > 0) quad({min.x, max.y - box.size.y * fill}, max, color);
        return;
      case Image::radial:
        if (fill >= 1)
          quad(min, max, color);
        else if (fill > 0)
          pie(box, fill, color);
        return;
      default:
        quad(min, max, color);
        return;
    }
  }

  void slider(const Slider& slider, const PixelRect& box) {
    const float span = slider.maxValue() - slider.minValue();
    const float along =
        span != 0 ? std::clamp((slider.value() - slider.minValue()) / span, 0.0f, 1.0f) : 0.0f;
    const float middle = box.min.y + box.size.y * 0.5f;
    const float trackHalf = box.size.y * kSliderTrackShare * 0.5f;
    const float knobX = box.min.x + box.size.x * along;
    const float knobHalf = box.size.y * 0.5f;
    quad({box.min.x, middle - trackHalf}, {box.min.x + box.size.x, middle + trackHalf}, kSliderTrackColor);
    if (along > 0) quad({box.min.x, middle - trackHalf}, {knobX, middle + trackHalf}, kSliderFillColor);
    quad({knobX - knobHalf, middle - knobHalf}, {knobX + knobHalf, middle + knobHalf}, kSliderKnobColor);
  }

  // The font size follows the smaller magnitude of the built-up scale, so
  // text squeezed along either axis still fits the box it shrank with (and a
  // mirrored element keeps its text readable).
  void text(const Text& text, const PixelRect& box, Vec2 scale, bool inert) {
    if (!font || text.color().a <= 0 || text.text().empty()) return;
    const float shrink = std::min(std::abs(scale.x), std::abs(scale.y));
    const float size = text.fontSize() * space.scale() * shrink;
    const float rim = text.outlineWidth() * space.scale() * shrink;
    if (rim > 0 && text.outlineColor().a > 0) outline(text, size, rim, inert, box);
    font->layout(text.text(), size, inert ? inertColor(text.color()) : text.color(), text.alignment(), box,
                 out);
  }

  // The text's rim: copies in the outline colour shifted `rim` pixels to
  // the eight sides, under the text itself. Eight extra glyph runs cost far
  // less on a software rasteriser than a distance field in a shader, and
  // only outlined texts pay for them.
  void outline(const Text& text, float size, float rim, bool inert, const PixelRect& box) {
    constexpr float diagonal = 0.7071f;
    constexpr Vec2 sides[] = {{1, 0},
                              {-1, 0},
                              {0, 1},
                              {0, -1},
                              {diagonal, diagonal},
                              {-diagonal, diagonal},
                              {diagonal, -diagonal},
                              {-diagonal, -diagonal}};
    const Color color = inert ? inertColor(text.outlineColor()) : text.outlineColor();
    for (const Vec2 side : sides) {
      PixelRect shifted = box;
      shifted.min += side * rim;
      font->layout(text.text(), size, color, text.alignment(), shifted, out);
    }
  }

  // Returns whether the object is inert: inside an inert button, or an
  // active button that is not interactable.
  bool components(const Object& object, const ElementFrame& frame, bool insideInert) {
    const Button* button = object.find<Button>();
    const bool inert = insideInert || (button && button->isActive() && !button->interactable());
    const PixelRect box = toPixels(frame.rect());
    if (!(box.size.x > 0) || !(box.size.y > 0)) return inert;
    const bool pressed = button && button->isActive() && button->pressed();
    for (const auto& component : object.components()) {
      if (!component->isActive()) continue;
      if (const auto* i = dynamic_cast<const Image*>(component.get()))
        image(*i, box, pressed, inert);
      else if (const auto* s = dynamic_cast<const Slider*>(component.get()))
        slider(*s, box);
      else if (const auto* t = dynamic_cast<const Text*>(component.get()))
        text(*t, box, frame.scale, inert);
    }
    return inert;
  }

  // Parents before children, children in scene order.
  void walk(const Object& object, const ElementFrame& parent, bool isCanvas, bool insideInert = false) {
    const RectElement* element = isCanvas ? nullptr : object.find<RectElement>();
    const ElementFrame frame = element ? element->frameWithin(parent) : parent;
    const bool inert = (isCanvas || element) ? components(object, frame, insideInert) : insideInert;
    for (const Object* child : object.children()) {
      // A nested canvas is drawn as a canvas of its own.
      if (!child->activeInScene() || child->destroyPending() || child->find<Canvas>()) continue;
      walk(*child, frame, false, inert);
    }
  }
};

void collectCanvases(const Object& object, std::vector<UiCanvasOrder>& canvases) {
  if (!object.activeInScene() || object.destroyPending()) return;
  if (const Canvas* canvas = object.find<Canvas>(); canvas && canvas->isActive())
    canvases.push_back({canvas, canvas->sortOrder(), canvases.size()});
  for (const Object* child : object.children()) collectCanvases(*child, canvases);
}

}  // namespace

Color inertColor(Color color) {
  const float grey = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
  const auto toGrey = [grey](float c) { return c + (grey - c) * kInertGrey; };
  return {toGrey(color.r), toGrey(color.g), toGrey(color.b), color.a * kInertOpacity};
}

void buildInterface(const Scene& scene, Vec2 screenSize, const Font* font, UiDrawList& out,
                    std::span<const ShownView> views) {
  auto& canvases = out.canvases;
  canvases.clear();
  for (const Object* root : scene.roots()) collectCanvases(*root, canvases);
  std::sort(canvases.begin(), canvases.end(), [](const UiCanvasOrder& a, const UiCanvasOrder& b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
    return a.sceneOrder < b.sceneOrder;
  });
  for (const UiCanvasOrder& entry : canvases) {
    Builder builder{entry.canvas->space(screenSize), font, out, views};
    builder.walk(entry.canvas->object(), ElementFrame{builder.space.rect()}, true);
  }
  canvases.clear();
}

}  // namespace engine

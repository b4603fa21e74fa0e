#include "engine/render/ui_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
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

  PixelRect toPixels(const Rect& rect) const {
    return {space.toScreen({rect.min.x, rect.max().y}), rect.size * space.scale()};
  }

  // The image box of the shape being drawn when it is textured: each corner
  // samples the texture where it lies in the box (top row first).
  const PixelRect* texturedBox = nullptr;

  void vertex(Vec2 position, Color color) {
    if (texturedBox) {
      const Vec2 uv = (position - texturedBox->min) / texturedBox->size;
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

  void image(const Image& image, const PixelRect& box, bool pressed) {
    Color color = image.color();
    if (pressed) {
      color.r *= kPressedShade;
      color.g *= kPressedShade;
      color.b *= kPressedShade;
    }
    if (color.a <= 0) return;
    if (!image.texture().empty()) {
      out.useTexture(image.texture());
      texturedBox = &box;
    }
    imageShape(image, box, color);
    texturedBox = nullptr;
  }

  void imageShape(const Image& image, const PixelRect& box, Color color) {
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

  void text(const Text& text, const PixelRect& box) {
    if (!font || text.color().a <= 0 || text.text().empty()) return;
    font->layout(text.text(), text.fontSize() * space.scale(), text.color(), text.alignment(), box, out);
  }

  void components(const Object& object, const Rect& rect) {
    const PixelRect box = toPixels(rect);
    if (!(box.size.x > 0) || !(box.size.y > 0)) return;
    const Button* button = object.find<Button>();
    const bool pressed = button && button->isActive() && button->pressed();
    for (const auto& component : object.components()) {
      if (!component->isActive()) continue;
      if (const auto* i = dynamic_cast<const Image*>(component.get()))
        image(*i, box, pressed);
      else if (const auto* s = dynamic_cast<const Slider*>(component.get()))
        slider(*s, box);
      else if (const auto* t = dynamic_cast<const Text*>(component.get()))
        text(*t, box);
    }
  }

  // Parents before children, children in scene order.
  void walk(const Object& object, const Rect& parentRect, bool isCanvas) {
    const RectElement* element = isCanvas ? nullptr : object.find<RectElement>();
    const Rect rect = element ? element->rectWithin(parentRect) : parentRect;
    if (isCanvas || element) components(object, rect);
    for (const Object* child : object.children()) {
      // A nested canvas is drawn as a canvas of its own.
      if (!child->activeInScene() || child->destroyPending() || child->find<Canvas>()) continue;
      walk(*child, rect, false);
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

void buildInterface(const Scene& scene, Vec2 screenSize, const Font* font, UiDrawList& out) {
  auto& canvases = out.canvases;
  canvases.clear();
  for (const Object* root : scene.roots()) collectCanvases(*root, canvases);
  std::sort(canvases.begin(), canvases.end(), [](const UiCanvasOrder& a, const UiCanvasOrder& b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
    return a.sceneOrder < b.sceneOrder;
  });
  for (const UiCanvasOrder& entry : canvases) {
    Builder builder{entry.canvas->space(screenSize), font, out};
    builder.walk(entry.canvas->object(), builder.space.rect(), true);
  }
  canvases.clear();
}

}  // namespace engine

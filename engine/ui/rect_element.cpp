#include "engine/ui/rect_element.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine {

Rect RectElement::rectWithin(const Rect& parent) const {
  const Vec2 boxMin = parent.min + anchorMin_ * parent.size;
  const Vec2 boxSpan = (anchorMax_ - anchorMin_) * parent.size;
  Rect rect;
  rect.size = boxSpan + size_;
  rect.min = boxMin + boxSpan * pivot_ + position_ - rect.size * pivot_;
  return rect;
}

Rect RectElement::rect(Vec2 screenSize) const { return layoutRectOf(object(), screenSize); }

Rect layoutRectOf(const Object& object, Vec2 screenSize) {
  if (const Canvas* canvas = object.find<Canvas>()) return canvas->rect(screenSize);
  const Rect parent =
      object.parent() ? layoutRectOf(*object.parent(), screenSize) : CanvasSpace(screenSize).rect();
  if (const RectElement* element = object.find<RectElement>()) return element->rectWithin(parent);
  return parent;
}

}  // namespace engine

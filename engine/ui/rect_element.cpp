#include "engine/ui/rect_element.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

// The rect an object is laid out in: its parent's layout rect, or the whole
// canvas for a scene root.
Rect parentRectOf(const Object& object, Vec2 screenSize) {
  return object.parent() ? layoutRectOf(*object.parent(), screenSize) : CanvasSpace(screenSize).rect();
}

}  // namespace

Vec2 RectElement::anchorPoint(const Rect& parent) const {
  const Vec2 boxMin = parent.min + anchorMin_ * parent.size;
  const Vec2 boxSpan = (anchorMax_ - anchorMin_) * parent.size;
  return boxMin + boxSpan * pivot_;
}

Rect RectElement::rectWithin(const Rect& parent) const {
  Rect rect;
  rect.size = (anchorMax_ - anchorMin_) * parent.size + size_;
  rect.min = anchorPoint(parent) + position_ - rect.size * pivot_;
  return rect;
}

void RectElement::placePivotAt(Vec2 point, Vec2 screenSize) {
  position_ = point - anchorPoint(parentRectOf(object(), screenSize));
}

Rect RectElement::rect(Vec2 screenSize) const { return layoutRectOf(object(), screenSize); }

Rect layoutRectOf(const Object& object, Vec2 screenSize) {
  if (const Canvas* canvas = object.find<Canvas>()) return canvas->rect(screenSize);
  const Rect parent = parentRectOf(object, screenSize);
  if (const RectElement* element = object.find<RectElement>()) return element->rectWithin(parent);
  return parent;
}

}  // namespace engine

#include "engine/ui/rect_element.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

// The frame an object is laid out in: its parent's layout frame, or the
// whole canvas for a scene root.
ElementFrame parentFrameOf(const Object& object, Vec2 screenSize) {
  return object.parent() ? layoutFrameOf(*object.parent(), screenSize)
                         : ElementFrame{CanvasSpace(screenSize).rect()};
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

ElementFrame RectElement::frameWithin(const ElementFrame& parent) const {
  ElementFrame frame;
  frame.layout = rectWithin(parent.layout);
  const Vec2 scale{object().localScale()};
  const Vec2 pivotPoint = frame.layout.min + frame.layout.size * pivot_;
  // Scaling about the pivot, then the parent's map: pivot - scale * pivot is
  // exactly zero at scale 1, which keeps unscaled layouts exact.
  frame.origin = parent.origin + parent.scale * (pivotPoint - scale * pivotPoint);
  frame.scale = parent.scale * scale;
  return frame;
}

void RectElement::placePivotAt(Vec2 point, Vec2 screenSize) {
  const ElementFrame parent = parentFrameOf(object(), screenSize);
  const Vec2 anchor = anchorPoint(parent.layout);
  for (int axis = 0; axis < 2; ++axis) {
    if (parent.scale[axis] == 0) continue;
    position_[axis] = (point[axis] - parent.origin[axis]) / parent.scale[axis] - anchor[axis];
  }
}

Rect RectElement::rect(Vec2 screenSize) const { return layoutRectOf(object(), screenSize); }

ElementFrame layoutFrameOf(const Object& object, Vec2 screenSize) {
  if (const Canvas* canvas = object.find<Canvas>()) return {canvas->rect(screenSize)};
  const ElementFrame parent = parentFrameOf(object, screenSize);
  if (const RectElement* element = object.find<RectElement>()) return element->frameWithin(parent);
  return parent;
}

Rect layoutRectOf(const Object& object, Vec2 screenSize) { return layoutFrameOf(object, screenSize).rect(); }

}  // namespace engine

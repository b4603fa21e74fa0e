#pragma once

#include "engine/core/component.h"
#include "engine/ui/canvas_space.h"
#include "engine/ui/interface_types.h"

namespace engine {

// Places an interface object inside its parent's rect. Every interface object
// carries one.
//
// The anchors are fractions (0..1) of the parent rect; they span the anchor
// box. `size` is added to the box's span, so with anchorMin == anchorMax it is
// the plain size, and with stretched anchors (0,0)..(1,1) and size (0,0) the
// element fills its parent. `position` moves the pivot away from its
// reference point inside the anchor box (the point at `pivot` of the box), and
// the pivot is the point of the element's own rect, as a fraction of its size,
// that sits there.
//
// The object's local scale (x and y) then scales the rect about its pivot
// point, and the children's whole layout with it: scales build up down the
// tree, so a child's size and offset shrink with a scaled parent. A negative
// scale mirrors the layout (rects stay well-formed, min below max); at zero
// the rect has no area, so nothing in it draws or takes touches.
//
// Where an element sits on its canvas: the rect its children are laid out in,
// in the frame its parents' scales build up, and that frame's map to canvas
// units (canvas = origin + scale * frame, per axis).
struct ElementFrame {
  Rect layout;
  Vec2 origin{0};
  Vec2 scale{1};

  Vec2 toCanvas(Vec2 point) const { return origin + scale * point; }
  // The layout rect in canvas units: the element's final rect. Min and size
  // each come from one product, so the identity map hands `layout` back bit
  // for bit; a mirrored axis starts from the layout's max. Inline, as drawing
  // and hit testing ask it of every element.
  Rect rect() const {
    Rect out;
    for (int axis = 0; axis < 2; ++axis) {
      const float start = scale[axis] < 0 ? layout.min[axis] + layout.size[axis] : layout.min[axis];
      out.min[axis] = origin[axis] + scale[axis] * start;
      out.size[axis] = (scale[axis] < 0 ? -scale[axis] : scale[axis]) * layout.size[axis];
    }
    return out;
  }
};

class RectElement : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 position() const { return position_; }
  Vec2 size() const { return size_; }
  void setAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  void setPivot(Vec2 pivot) { pivot_ = pivot; }
  void setPosition(Vec2 position) { position_ = position; }
  void setSize(Vec2 size) { size_ = size; }

  // This element's rect within a parent rect from anchors, size, position
  // and pivot alone, before any scale.
  Rect rectWithin(const Rect& parent) const;
  // This element's frame within its parent's: its rect laid out in the
  // parent's layout rect, then scaled about its pivot by the object's local
  // scale. Layout, drawing and touches all place elements through this.
  ElementFrame frameWithin(const ElementFrame& parent) const;
  // Sets `position` so the pivot sits at `point` (canvas units) in the
  // layout this element's parent gives it on a screen of that size, undoing
  // the scale the parents build up (an axis they scale to zero is left as
  // it is, since no position moves the pivot there).
  void placePivotAt(Vec2 point, Vec2 screenSize);
  // This element's final rect in canvas units. The parent is the nearest
  // parent with a RectElement, or the whole canvas when the nearest such
  // parent is the Canvas object (objects with neither are passed through,
  // their own scale unused). An object that is itself a Canvas covers its
  // whole canvas, unscaled.
  Rect rect(Vec2 screenSize) const;

 private:
  friend void registerInterfaceTypes(Registry&);

  // Where the pivot sits in `parent` while `position` is (0, 0): the point at
  // `pivot` of the anchor box.
  Vec2 anchorPoint(const Rect& parent) const;

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  Vec2 position_{0};
  Vec2 size_{100};
};

// The frame an element's children are laid out in: `object`'s own, the
// whole canvas (unscaled) for a Canvas object, or the frame it passes through
// from its parents when it has no RectElement.
ElementFrame layoutFrameOf(const Object& object, Vec2 screenSize);
// layoutFrameOf's rect in canvas units.
Rect layoutRectOf(const Object& object, Vec2 screenSize);

}  // namespace engine

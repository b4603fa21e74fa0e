#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/ui/canvas_space.h"
#include "engine/ui/interface_types.h"

namespace engine {

// The root of an interface tree. Its rect is the whole screen in canvas
// units; canvases with a higher sort order lie on top of lower ones.
class Canvas : public Component {
 public:
  Vec2 referenceResolution() const { return referenceResolution_; }
  void setReferenceResolution(Vec2 resolution) { referenceResolution_ = resolution; }
  std::int32_t sortOrder() const { return sortOrder_; }
  void setSortOrder(std::int32_t order) { sortOrder_ = order; }

  // Whether the whole reference width stays on narrow screens (see CanvasScaling).
  bool fitReference() const { return fitReference_; }
  void setFitReference(bool fit) { fitReference_ = fit; }

  CanvasSpace space(Vec2 screenSize) const {
    return CanvasSpace(screenSize, referenceResolution_,
                       fitReference_ ? CanvasScaling::fitReference : CanvasScaling::matchHeight);
  }
  Rect rect(Vec2 screenSize) const { return space(screenSize).rect(); }

 private:
  friend void registerInterfaceTypes(Registry&);

  Vec2 referenceResolution_ = kDefaultReferenceResolution;
  std::int32_t sortOrder_ = 0;
  bool fitReference_ = false;
};

// The space of the canvas `object` lies in (the nearest Canvas on it or its
// parents), or a default canvas when it has none.
CanvasSpace canvasSpaceOf(const Object& object, Vec2 screenSize);

}  // namespace engine

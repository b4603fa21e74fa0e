/*
 * Finds the space for converting an object's points, falling back to the default reference
 * resolution without a canvas.
 */
#include "engine/ui/canvas.h"

#include "engine/core/object.h"

namespace engine {

CanvasSpace canvasSpaceOf(const Object& object, Vec2 screenSize) {
  if (const Canvas* canvas = object.findInParents<Canvas>()) return canvas->space(screenSize);
  return CanvasSpace(screenSize);
}

}  // namespace engine

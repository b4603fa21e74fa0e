/*
 * Registers the map's settings as fields, its worked-out centre, heading and width as read-only
 * values, and the target and zoom calls as operations that can be invoked by name.
 */
#include "kits/minimap/minimap_types.h"

#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "kits/minimap/minimap.h"

namespace kits {

void registerMinimapTypes(engine::Registry& registry) {
  // The target is registered straight from the private followed_, which compiles because Minimap
  // names this function as a friend. Writing the field and calling SetTarget therefore change the
  // same pointer, picked up in the next late frame.
  registry.add<Minimap>("Minimap")
      .field("target", &Minimap::followed_)
      .field("image", &Minimap::image)
      .field("marks", &Minimap::marks)
      .field("metresAcross", &Minimap::metresAcross)
      .field("zoom", &Minimap::zoom)
      .field("zoomStep", &Minimap::zoomStep)
      .field("pixels", &Minimap::pixels)
      .field("redrawInterval", &Minimap::redrawInterval)
      .field("markSize", &Minimap::markSize)
      .field("arrowSize", &Minimap::arrowSize)
      .field("arrowColor", &Minimap::arrowColor)
      .field("borderWidth", &Minimap::borderWidth)
      .field("borderColor", &Minimap::borderColor)
      .readOnly("viewCentre", [](const Minimap& map) { return map.viewCentre(); })
      .readOnly("heading", [](const Minimap& map) { return map.heading(); })
      .readOnly("shownMetres", [](const Minimap& map) { return map.shownMetres(); })
      .operation("SetTarget", &Minimap::setTarget)
      .operation("ZoomIn", &Minimap::ZoomIn)
      .operation("ZoomOut", &Minimap::ZoomOut);
}

}  // namespace kits

#include "game/machinery/mobile_ui_drag2.h"

#include "engine/ui/canvas.h"
#include "kits/chasecam/chase_camera.h"

namespace game {

void MobileUIDrag2::onPointerDown(const engine::PointerEvent&) { isPressing = true; }

void MobileUIDrag2::onPointerMove(const engine::PointerEvent& event) {
  // The camera orbits by screen pixels; the event's delta is in the units of this area's canvas.
  if (dragCamera) dragCamera->drag(event.delta * engine::canvasSpaceOf(object(), event.screenSize).scale());
}

void MobileUIDrag2::onPointerUp(const engine::PointerEvent&) { isPressing = false; }

}  // namespace game

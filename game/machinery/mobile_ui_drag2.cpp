#include "game/machinery/mobile_ui_drag2.h"

#include "engine/ui/canvas_space.h"
#include "kits/chasecam/chase_camera.h"

namespace game {

void MobileUIDrag2::onPointerDown(const engine::PointerEvent&) { isPressing = true; }

void MobileUIDrag2::onPointerMove(const engine::PointerEvent& event) {
  // The camera orbits by screen pixels; the event's delta is in canvas units.
  if (dragCamera) dragCamera->drag(event.delta * engine::CanvasSpace(event.screenSize).scale());
}

void MobileUIDrag2::onPointerUp(const engine::PointerEvent&) { isPressing = false; }

}  // namespace game

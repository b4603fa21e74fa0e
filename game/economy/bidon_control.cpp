/*
 * Looks up the scene's CanvasControl once, on the first frame, and keeps the pointer.
 */
#include "game/economy/bidon_control.h"

#include "engine/core/scene.h"
#include "game/hud/canvas_control.h"

namespace game {

void BidonControl::onFirstFrame() { CsControl = scene().findFirst<CanvasControl>(); }

}  // namespace game

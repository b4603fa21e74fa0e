/*
 * Copies the main camera's rotation every frame; without a camera the last rotation stays.
 */
#include "game/effects/bill_board.h"

#include "engine/core/object.h"
#include "engine/render/render_types.h"

namespace game {

void BillBoard::onFrame() {
  if (const engine::Camera* camera = engine::mainCamera(scene()))
    object().setRotation(camera->object().rotation());
}

}  // namespace game

/*
 * Applies a constant target frame rate once, on the first frame, if the scene has an application.
 */
#include "game/effects/set_fps.h"

#include "engine/core/scene.h"
#include "engine/runtime/application.h"

namespace game {

void SetFps::onFirstFrame() {
  if (engine::Application* application = scene().context().app)
    application->setTargetFrameRate(targetFrameRate);
}

}  // namespace game

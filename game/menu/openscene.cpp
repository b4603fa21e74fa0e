/*
 * Passes the build index straight to the application's scene loader.
 */
#include "game/menu/openscene.h"

#include "engine/runtime/application.h"

namespace game {

void openscene::OpenScene(std::int32_t i) { app().loadScene(i); }

}  // namespace game

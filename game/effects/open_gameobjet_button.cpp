/*
 * Passes a scene control's object to toggleActive, which ignores a null one.
 */
#include "game/effects/open_gameobjet_button.h"

#include "game/effects/toggle_active.h"

namespace game {

void OpenGameobjetButton::OpenCloseObject(engine::Object* obj) { toggleActive(obj); }

}  // namespace game

#include "game/missions/finish.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/hud/canvas_control.h"
#include "game/missions/scene_tags.h"

namespace game {

void Finish::onFirstFrame() { CsControl_ = scene().findFirst<CanvasControl>(); }

void Finish::onTriggerEnter(engine::Collider& other) {
  if (other.object().hasTag(tags::Trailer)) {
    // The trailer has arrived; what that should start is not decided yet.
  }
}

void Finish::onTriggerLeave(engine::Collider& other) {
  if (other.object().hasTag(tags::Trailer)) {
    // The trailer has left; nothing depends on it yet.
  }
}

}  // namespace game

#include "game/missions/log_properties.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/missions/log_attechment_next_mis_info.h"
#include "game/missions/scene_tags.h"

namespace game {

namespace {

LogAttechmentNextMisInfo* trailerOf(const engine::Collider& volume) {
  return volume.object().findInParents<LogAttechmentNextMisInfo>();
}

}  // namespace

void LogProperties::onTriggerEnter(engine::Collider& other) {
  if (other.object().hasTag(tags::Stop)) isOnTractor = true;
}

void LogProperties::onTriggerStay(engine::Collider& other) {
  if (isenabled_ && !isOnTractor && other.object().hasTag(tags::Trailer)) countOn(trailerOf(other));
  if (other.object().hasTag(tags::Stop)) isOnTractor = true;
}

void LogProperties::onTriggerLeave(engine::Collider& other) {
  if (!isenabled_ && other.object().hasTag(tags::Trailer)) {
    if (isOnTractor) {
      if (LogAttechmentNextMisInfo* trailer = trailerOf(other)) trailer->ReduceCount();
      isenabled_ = true;
    }
    if (auto* log = scene().context().log) log->info("WOOOD NEXT MISSION INFO -------");
  }
  if (other.object().hasTag(tags::Stop)) isOnTractor = false;
}

// Cleared at once: the log gets no second count in a later step of this
// frame, before its object goes at the end of it.
void LogProperties::countOn(LogAttechmentNextMisInfo* trailer) {
  if (!trailer || !trailer->ChangeInfo()) return;
  isenabled_ = false;
  object().destroy();
}

}  // namespace game

/*
 * Drives a site's hint and its ok object from the trailer's collider: entry requests the hint and
 * hides ok, exit shows it again.
 */
#include "game/missions/location_next_mis_info.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/missions/pass_info.h"
#include "game/missions/scene_tags.h"

namespace game {

namespace {

constexpr int arrivalHint = 1;

}  // namespace

void LocationNextMisInfo::onTriggerEnter(engine::Collider& other) {
  // Logged before the tag test, so colliders other than the trailer's are logged too.
  if (auto* log = scene().context().log) log->info("LOCATION NEXT MISSION INFO");
  if (!other.object().hasTag(tags::Trailer)) return;
  if (passInfo) passInfo->NextMission(arrivalHint);
  if (ok) ok->setActive(false);
}

void LocationNextMisInfo::onTriggerLeave(engine::Collider& other) {
  if (other.object().hasTag(tags::Trailer) && ok) ok->setActive(true);
}

}  // namespace game

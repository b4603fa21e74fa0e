/*
 * Counts logs up and down and switches the matching visual with each change, so the last counted
 * log sits at index count - 1. Reaching fullLoad runs the completion step.
 */
#include "game/missions/log_attechment_next_mis_info.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/missions/open_next_location.h"
#include "game/missions/pass_info.h"

namespace game {

namespace {

constexpr int loadedHint = 2;

}  // namespace

bool LogAttechmentNextMisInfo::hasRoom() const {
  return count >= 0 && static_cast<std::size_t>(count) < balers.size();
}

bool LogAttechmentNextMisInfo::ChangeInfo() {
  if (!hasRoom()) return false;
  ++count;
  setBalerShown(count - 1, true);
  // Needs at least nine visuals, since count cannot grow past the list's size.
  if (count == fullLoad) setınfo();
  return true;
}

void LogAttechmentNextMisInfo::setınfo() {
  // Taking a log off and adding one reaches nine again; this flag stops a second completion.
  if (isDOne_) return;
  if (passInfo) passInfo->NextMission(loadedHint);
  if (openNextLoc) openNextLoc->SetNextPOsition();
  isDOne_ = true;
  if (auto* log = scene().context().log) log->info("LOGG NEXT MISSION INFOXXXXXXXXXXXXXXXXXXXXXXXXXXXXXTrue");
}

void LogAttechmentNextMisInfo::ReduceCount() {
  if (count <= 0) return;
  setBalerShown(count - 1, false);
  --count;
}

void LogAttechmentNextMisInfo::setBalerShown(std::int32_t index, bool shown) {
  // count is a public field, so the index may lie outside the list.
  if (index < 0 || static_cast<std::size_t>(index) >= balers.size()) return;
  if (engine::Object* baler = balers[static_cast<std::size_t>(index)]) baler->setActive(shown);
}

}  // namespace game

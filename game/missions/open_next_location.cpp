/*
 * Switches a mission between its two locations: the first frame shows the previous one, and
 * SetNextPOsition swaps it for the next. Both look the record up from the stored mission index, so
 * a changed index counts from the next call.
 */
#include "game/missions/open_next_location.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "game/save/preference_keys.h"

namespace game {

namespace {

void setShown(engine::Object* location, bool shown) {
  if (location) location->setActive(shown);
}

}  // namespace

void OpenNextLocation::NextPosition::describe(engine::RecordFields<NextPosition>& fields) {
  fields.field("previousPos", &NextPosition::previousPos).field("nextPos", &NextPosition::nextPos);
}

void OpenNextLocation::onFirstFrame() {
  const NextPosition* record = currentRecord();
  if (!record) return;
  // If both fields name the same object, the later call wins and it stays shown.
  setShown(record->nextPos, false);
  setShown(record->previousPos, true);
}

void OpenNextLocation::SetNextPOsition() {
  const NextPosition* record = currentRecord();
  if (!record) return;
  setShown(record->nextPos, true);
  setShown(record->previousPos, false);
}

const OpenNextLocation::NextPosition* OpenNextLocation::currentRecord() const {
  const std::int32_t mission = app().prefs().getInt(keys::SelectedMission);
  // With three records, indexes 0 to 2 pass; -1 and 3 both fall through to the error below.
  if (mission >= 0 && static_cast<std::size_t>(mission) < nextPosition.size())
    return &nextPosition[static_cast<std::size_t>(mission)];
  if (auto* log = scene().context().log)
    log->error("{}: the mission index {} under \"{}\" selects no record of nextPosition, which has {}",
               object().path(), mission, keys::SelectedMission, nextPosition.size());
  return nullptr;
}

}  // namespace game

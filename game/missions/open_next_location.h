#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace engine {
class Object;
}

namespace game {

// For every mission, the location the mission is at now and the one that
// opens next. The mission index under "SelectedMission" picks the record; it
// is read from the store each time, never cached.
class OpenNextLocation : public engine::Component {
 public:
  struct NextPosition {
    engine::Object* previousPos = nullptr;  // shown until the next location opens
    engine::Object* nextPos = nullptr;      // hidden until then
    static void describe(engine::RecordFields<NextPosition>& fields);
  };

  std::vector<NextPosition> nextPosition;

  // Opens the next location of the current mission: shows its nextPos, then
  // hides its previousPos. Running it again changes nothing more.
  void SetNextPOsition();

 protected:
  // Hides the current mission's nextPos, then shows its previousPos.
  void onFirstFrame() override;

 private:
  // The current mission's record; nullptr, with an error in the log, when
  // the index selects none.
  const NextPosition* currentRecord() const;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

class MudScaleController;
class StoneControl;

// Knows when a mud or stone job is done: every drop pile in `fillPiles` has
// grown to its cap and every stone in `stones` has broken. While the stored
// "SelectedMission" is `mission`, the frame the goal is first met fires
// `onDone`, once a scene run. Empty entries are skipped; a goal with nothing
// to watch is never met. Stones are hidden when they break, never destroyed,
// so the references stay valid for the scene run.
class MissionGoal : public engine::Component {
 public:
  std::int32_t mission = 0;
  std::vector<MudScaleController*> fillPiles;
  std::vector<StoneControl*> stones;
  engine::EventList onDone;

  bool isMet() const;
  bool isDone() const { return done_; }

 protected:
  void onFrame() override;

 private:
  bool isSelectedMission() const;
  bool hasTargets() const;
  bool pilesAreFull() const;
  bool stonesAreBroken() const;

  bool done_ = false;
};

}  // namespace game

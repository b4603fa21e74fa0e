#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class InfoTextControl;
struct MissionSCO;

// Shows one mission hint in the mission info panel.
class PassInfo : public engine::Component {
 public:
  const MissionSCO* missionSCO = nullptr;
  InfoTextControl* infoTextControl = nullptr;

  // Sets the panel's text to hint `index` and opens the panel. A number with
  // no hint changes nothing.
  void NextMission(std::int32_t index);
};

}  // namespace game

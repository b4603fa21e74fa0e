#pragma once

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace game {

class CanvasControl;
struct InfoTextSO;

// The finish panel's values: the play time of the HUD's clock and the pay of
// the selected mission, which is credited to the player's money.
class FınıshCanvas : public engine::Component {
 public:
  engine::Text* hourTimeText = nullptr;
  // Left as the scene has it: the hours and the minutes already have texts.
  engine::Text* minTimeText = nullptr;
  engine::Text* secondTimeText = nullptr;
  engine::Text* moneyText = nullptr;
  const InfoTextSO* info_sc_object = nullptr;
  CanvasControl* cvControl = nullptr;

  // Writes the play time ("H:" once a whole hour has passed, and total
  // minutes and seconds as "MM:SS") and the pay of mission "SelectedMission",
  // and adds that pay to "GameScore". Every call pays again. A mission the
  // asset has no price for is logged and pays nothing.
  void fillFinishedValues();

 private:
  void showPlayTime(float seconds);
  void payMission();
};

}  // namespace game

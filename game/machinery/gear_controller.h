#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class Slider;
}

namespace game {

class DumpTruckController;

// Maps the gear slider (range 0..1) to a gear number: only the slider's two
// ends change the gear.
class GearController : public engine::Component {
 public:
  engine::Slider* kovaSlider = nullptr;
  std::int32_t currentGear = 0;
  DumpTruckController* dumpControler = nullptr;  // told the gear, which has no effect there

  // At exactly 1 the gear becomes 1, at exactly 0 it becomes 0; values in
  // between keep it.
  void ManualGear();
  // Puts the slider back on the current gear.
  void ResetSliders();
  // Bound to a control; does nothing.
  void CheckInput() {}

 protected:
  // The slider's range becomes 0..1 and the gear 0.
  void onFirstFrame() override;
};

}  // namespace game

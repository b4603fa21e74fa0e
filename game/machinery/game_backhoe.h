#pragma once

#include <cstdint>

#include "kits/backhoe/backhoe_controller.h"
#include "kits/backhoe/backhoe_input.h"

namespace game {

// The backhoe's flag pairs driven by touch controls: each operation presses
// or releases one flag of the pair chosen by index (0..6); other indices do
// nothing, and a press never clears the pair's opposite flag.
class GameBackhoeInput : public kits::BackhoeInput {
 public:
  void yukarıYondeHaraketDOWN(std::int32_t value) { setFlag(value, true, true); }
  void yukarıYondeHaraketUP(std::int32_t value) { setFlag(value, true, false); }
  void asagıYondeHaraketDOWN(std::int32_t value) { setFlag(value, false, true); }
  void asagıYondeHaraketUP(std::int32_t value) { setFlag(value, false, false); }

 private:
  void setFlag(std::int32_t pair, bool first, bool pressed);
};

// The backhoe's arm controller with the hand-over of the vehicle's ignition.
class GameBackhoeController : public kits::BackhoeController {
 public:
  // Copies the ignition of the vehicle it is set up with into the engine-on
  // flag: a snapshot, so switching the ignition off later changes nothing
  // until the next call.
  void StartEngine2();
};

}  // namespace game

#include "game/machinery/joystick_front_loader_control.h"

#include <array>

#include "game/machinery/game_backhoe.h"
#include "kits/backhoe/backhoe_controller.h"
#include "kits/joystick/virtual_joystick.h"

namespace game {

void JoystickFrontLoaderControl::onFrame() {
  using Part = kits::BackhoeController::PartIndex;
  // In this order, each axis on its own. On the swing-and-boom and the
  // arm-and-rear-bucket sticks a push up or right works the part backwards
  // or down, which is the second flag.
  static constexpr std::array<AxisBinding, 6> bindings{{
      {Stick::loader, Axis::horizontal, Part::frontBucket, true},
      {Stick::loader, Axis::vertical, Part::loaderFrame, true},
      {Stick::swingAndBoom, Axis::horizontal, Part::swingFrame, true},
      {Stick::swingAndBoom, Axis::vertical, Part::boom, false},
      {Stick::armAndRearBucket, Axis::horizontal, Part::arm, false},
      {Stick::armAndRearBucket, Axis::vertical, Part::rearBucket, false},
  }};
  if (!loaderInput) return;
  for (const AxisBinding& binding : bindings) drive(binding, *loaderInput);
}

const kits::VirtualJoystick* JoystickFrontLoaderControl::stickFor(Stick stick) const {
  switch (stick) {
    case Stick::loader:
      return fixedJoystick;
    case Stick::swingAndBoom:
      return rotateandliefixedJoystick;
    case Stick::armAndRearBucket:
      return backbucketandsecondarmfixedJoystick;
  }
  return nullptr;
}

// A stick that is not there leaves its pairs to whatever else sets them.
void JoystickFrontLoaderControl::drive(const AxisBinding& binding, GameBackhoeInput& input) const {
  const kits::VirtualJoystick* stick = stickFor(binding.stick);
  if (!stick) return;
  const float value = binding.axis == Axis::horizontal ? stick->horizontal() : stick->vertical();
  if (value > pushThreshold)
    press(input, binding.pair, binding.firstFlagAbove);
  else if (value < -pushThreshold)
    press(input, binding.pair, !binding.firstFlagAbove);
  else
    release(input, binding.pair);
}

void JoystickFrontLoaderControl::press(GameBackhoeInput& input, std::int32_t pair, bool firstFlag) {
  if (firstFlag)
    input.yukarıYondeHaraketDOWN(pair);
  else
    input.asagıYondeHaraketDOWN(pair);
}

void JoystickFrontLoaderControl::release(GameBackhoeInput& input, std::int32_t pair) {
  input.yukarıYondeHaraketUP(pair);
  input.asagıYondeHaraketUP(pair);
}

}  // namespace game

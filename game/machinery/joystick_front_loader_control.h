#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace kits {
class VirtualJoystick;
}

namespace game {

class GameBackhoeInput;

// Works the backhoe loader's front loader and rear arm from three on-screen
// sticks. Every frame each of the six stick axes becomes a three-way command
// for one flag pair of `loaderInput`: past +0.9 or -0.9 it presses the flag
// that direction names (leaving the pair's other flag as it is); anywhere in
// between, both limits included, it releases both flags of the pair. The
// stabilisers' pair is left to the buttons.
class JoystickFrontLoaderControl : public engine::Component {
 public:
  // An axis must pass this (strictly) to count as a push.
  static constexpr float pushThreshold = 0.9f;

  kits::VirtualJoystick* fixedJoystick = nullptr;                        // loader frame and front bucket
  kits::VirtualJoystick* rotateandliefixedJoystick = nullptr;            // swing and boom
  kits::VirtualJoystick* backbucketandsecondarmfixedJoystick = nullptr;  // arm and rear bucket
  GameBackhoeInput* loaderInput = nullptr;                               // may be absent

 protected:
  void onFrame() override;

 private:
  enum class Stick { loader, swingAndBoom, armAndRearBucket };
  enum class Axis { horizontal, vertical };
  // One stick axis and the flag pair it works.
  struct AxisBinding {
    Stick stick;
    Axis axis;
    std::int32_t pair;
    bool firstFlagAbove;  // true: past +0.9 presses the first flag, past -0.9 the second
  };

  const kits::VirtualJoystick* stickFor(Stick stick) const;
  void drive(const AxisBinding& binding, GameBackhoeInput& input) const;
  static void press(GameBackhoeInput& input, std::int32_t pair, bool firstFlag);
  static void release(GameBackhoeInput& input, std::int32_t pair);
};

}  // namespace game

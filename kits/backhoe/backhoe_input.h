#pragma once

#include <array>
#include <cstdint>

#include "engine/core/component.h"

namespace kits {

class BackhoeController;

// The player's controls of the backhoe's parts as flag pairs, one pair a
// part in the BackhoeController's order: while the first flag of a pair is
// set the part turns in its positive direction, while the second is set in
// its negative one, and the first wins when both are. Every frame the pairs
// go to the BackhoeController on the same object. The touch controls that
// set the flags belong to the game.
class BackhoeInput : public engine::Component {
 public:
  static constexpr std::int32_t pairCount = 7;

  std::array<bool, pairCount> positive{};  // first flag of each pair: direction +1
  std::array<bool, pairCount> negative{};  // second flag: direction -1

  // Pairs outside 0..6 read false and ignore writes.
  bool positiveHeld(std::int32_t pair) const;
  bool negativeHeld(std::int32_t pair) const;
  void setPositive(std::int32_t pair, bool held);
  void setNegative(std::int32_t pair, bool held);
  // +1, -1 or 0 for a pair, as the controller gets it.
  std::int32_t direction(std::int32_t pair) const;
  std::array<std::int32_t, pairCount> directions() const;

 protected:
  void onFrame() override;
  // The controller the directions go to: the one on this object.
  virtual BackhoeController* controller() const;
};

}  // namespace kits

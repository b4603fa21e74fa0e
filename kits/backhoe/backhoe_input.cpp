/*
 * Reduces the held flags to one direction per part and hands them to the controller every frame.
 * Reads and writes of single flags share one range check, so a wrong pair number does no harm to
 * the arrays.
 */
#include "kits/backhoe/backhoe_input.h"

#include "engine/core/object.h"
#include "kits/backhoe/backhoe_controller.h"

namespace kits {
namespace {

// Must come before the casts to size_t, which would turn -1 into a huge index.
bool inRange(std::int32_t pair) { return pair >= 0 && pair < BackhoeInput::pairCount; }

}  // namespace

bool BackhoeInput::positiveHeld(std::int32_t pair) const {
  return inRange(pair) && positive[static_cast<std::size_t>(pair)];
}

bool BackhoeInput::negativeHeld(std::int32_t pair) const {
  return inRange(pair) && negative[static_cast<std::size_t>(pair)];
}

void BackhoeInput::setPositive(std::int32_t pair, bool held) {
  if (inRange(pair)) positive[static_cast<std::size_t>(pair)] = held;
}

void BackhoeInput::setNegative(std::int32_t pair, bool held) {
  if (inRange(pair)) negative[static_cast<std::size_t>(pair)] = held;
}

std::int32_t BackhoeInput::direction(std::int32_t pair) const {
  if (positiveHeld(pair)) return 1;
  return negativeHeld(pair) ? -1 : 0;
}

std::array<std::int32_t, BackhoeInput::pairCount> BackhoeInput::directions() const {
  std::array<std::int32_t, pairCount> all{};
  for (std::int32_t pair = 0; pair < pairCount; ++pair) all[static_cast<std::size_t>(pair)] = direction(pair);
  return all;
}

// Looked up on each call rather than stored, so no pointer can outlive its controller here.
BackhoeController* BackhoeInput::controller() const { return object().find<BackhoeController>(); }

void BackhoeInput::onFrame() {
  BackhoeController* arm = controller();
  if (!arm) return;
  // Zeros are sent too: the controller keeps its last direction, so a released control stops its
  // part only through this call.
  for (std::int32_t pair = 0; pair < pairCount; ++pair) arm->setDirection(pair, direction(pair));
}

}  // namespace kits

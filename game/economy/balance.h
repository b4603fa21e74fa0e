#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

// The money balance after adding `amount` (a negative amount takes money
// away). The balance is stored as a 32-bit integer; a sum past either end of
// that range stops at the end instead of wrapping round to the other sign.
constexpr std::int32_t balanceAfter(std::int32_t balance, std::int64_t amount) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{balance} + amount,
                                                            std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace game

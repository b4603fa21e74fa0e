/*
 * Turns floats into whole numbers in two ways, nearest for display and floor for charging, and
 * builds texts from the first.
 */
#include "game/hud/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/ui/text.h"

namespace game {

std::int64_t nearestWhole(float value) {
  if (std::isnan(value)) return 0;
  // Converting a double beyond the int64 range is undefined, so the value is clamped before the
  // cast.
  constexpr double limit = 9.2e18;  // inside the int64 range
  return static_cast<std::int64_t>(std::round(std::clamp(static_cast<double>(value), -limit, limit)));
}

std::int32_t wholePart(float value) {
  if (std::isnan(value)) return 0;
  // A double holds both 32-bit limits exactly; a float cannot hold 2147483647.
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::floor(static_cast<double>(value)), low, high));
}

void showWholeNumber(engine::Text& text, std::string_view before, float value, std::string_view after) {
  char buffer[256];
  char* const end = buffer + sizeof buffer;
  // The cap of 200 leaves 56 bytes, enough for the number's 20 characters at most; `after` is cut
  // to what remains.
  char* at = std::copy_n(before.data(), std::min<std::size_t>(before.size(), 200), buffer);
  at = std::to_chars(at, end, nearestWhole(value)).ptr;
  at = std::copy_n(after.data(), std::min<std::size_t>(after.size(), static_cast<std::size_t>(end - at)), at);
  text.setText(std::string_view(buffer, static_cast<std::size_t>(at - buffer)));
}

}  // namespace game

#pragma once

#include <cstdint>
#include <string_view>

namespace engine {
class Text;
}

namespace game {

// The whole number nearest `value`, halves away from zero (187.5 gives 188,
// 186.5 gives 187); NaN gives 0 and huge values stop at the int64 range.
std::int64_t nearestWhole(float value);

// The whole part a price is charged as: floor(value) within the 32-bit
// range, NaN as 0.
std::int32_t wholePart(float value);

// Shows `before` + `value` with no decimal places + `after`, built without
// allocating; the text copies only when it changes.
void showWholeNumber(engine::Text& text, std::string_view before, float value, std::string_view after);

}  // namespace game

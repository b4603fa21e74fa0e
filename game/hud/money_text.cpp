/*
 * Builds the amount and its "$" in a stack buffer and hands the text a view of it.
 */
#include "game/hud/money_text.h"

#include <charconv>
#include <string_view>

#include "engine/ui/text.h"

namespace game {

void showMoney(engine::Text& text, std::int32_t amount) {
  char digits[16];  // "-2147483648$" at most
  // One byte is held back for the "$".
  char* end = std::to_chars(digits, digits + sizeof digits - 1, amount).ptr;
  *end++ = '$';
  const std::string_view shown(digits, static_cast<std::size_t>(end - digits));
  text.setText(shown);
}

}  // namespace game

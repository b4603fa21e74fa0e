#pragma once

#include <cstdint>

namespace engine {
class Text;
}

namespace game {

// Shows `amount` as its decimal digits followed directly by "$". The text is
// set only when it changes, so an unchanged balance costs no allocation.
void showMoney(engine::Text& text, std::int32_t amount);

}  // namespace game

#pragma once

#include <cstdint>

namespace engine {
class Text;
}

namespace game {

// Shows `amount` as its decimal digits followed directly by "$", formatted
// without allocating.
void showMoney(engine::Text& text, std::int32_t amount);

}  // namespace game

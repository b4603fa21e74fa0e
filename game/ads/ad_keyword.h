#pragma once

#include <string_view>

namespace game {

// The one keyword every full-screen ad request of the game carries.
inline constexpr std::string_view kAdKeyword = "construction machinery";

}  // namespace game

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Outside text made safe to put inside quotes on one log line: control
// characters, quotes and backslashes become escapes (\n, \", \x1b), and text
// longer than `limit` characters is cut there like cutText does.
std::string printable(std::string_view text, std::size_t limit = 200);

}  // namespace engine

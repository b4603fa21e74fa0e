#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Messages show at most this many characters of a value or a text.
inline constexpr std::size_t excerptLength = 80;

// The first `length` characters of a UTF-8 text, followed by "…" when more
// were cut; never splits a character.
std::string cutText(std::string_view text, std::size_t length = excerptLength);

// A value's compact JSON text for messages, cut like cutText. It writes no
// more of the value than it shows, so a huge or deeply nested value costs no
// more than its excerpt.
std::string jsonExcerpt(const nlohmann::json& value);

// ", found " and the value's excerpt: the tail of a "what was expected" text.
std::string foundExcerpt(const nlohmann::json& value);

}  // namespace engine

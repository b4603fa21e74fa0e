#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"

namespace engine {

// How deeply arrays and objects may nest in JSON the game reads. The deepest
// real content (the gameplay scene) nests 19 levels; the loader, the codecs
// and the JSON library walk values recursively, so a bound keeps every walk
// within a small stack.
inline constexpr std::size_t maxJsonDepth = 128;

// JSON text nesting arrays and objects deeper than maxJsonDepth.
struct JsonTooDeep : DecodeError {};

// Parses JSON text, `//` and `/* */` comments allowed. Nesting is counted as
// the parser reads, so a value deeper than maxJsonDepth is refused before
// anything walks it (JsonTooDeep). Every other error of the JSON library is a
// DecodeError too: a syntax error names the line and column, a number that no
// double holds (1e400) the JSON pointer to it.
nlohmann::json parseJsonText(std::string_view text);

}  // namespace engine

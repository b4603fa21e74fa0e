/*
 * Turns text into a single line that can stand between quotes, cutting it first and then escaping
 * it byte by byte.
 */
#include "engine/core/printable.h"

#include <fmt/format.h>

#include "engine/core/json_excerpt.h"

namespace engine {

namespace {

void appendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    default:
      break;
  }
  // Bytes from 0x80 up pass unchanged, so multi-byte UTF-8 characters stay whole.
  if (c < 0x20 || c == 0x7f)
    out += fmt::format("\\x{:02x}", c);
  else
    out += static_cast<char>(c);
}

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
  // The limit counts characters before escaping, so the result can be longer.
  const std::string shown = cutText(text, limit);
  std::string out;
  out.reserve(shown.size() + 8);
  for (unsigned char c : shown) appendEscaped(out, c);
  return out;
}

}  // namespace engine

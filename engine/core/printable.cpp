#include "engine/core/printable.h"

#include <fmt/format.h>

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
  if (c < 0x20 || c == 0x7f)
    out += fmt::format("\\x{:02x}", c);
  else
    out += static_cast<char>(c);
}

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
  const bool cut = text.size() > limit;
  if (cut) text = text.substr(0, limit);
  std::string out;
  out.reserve(text.size() + 8);
  for (unsigned char c : text) appendEscaped(out, c);
  if (cut) out += "...";
  return out;
}

}  // namespace engine

#include "engine/core/json_excerpt.h"

namespace engine {

using nlohmann::json;

namespace {

bool continuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Text collected up to `length` whole characters; whatever comes after only
// marks the excerpt as cut.
class Excerpt {
 public:
  explicit Excerpt(std::size_t length = excerptLength) : length_(length) {}
  bool cut() const { return cut_; }
  void append(std::string_view piece) {
    for (char byte : piece) {
      if (cut_) return;
      if (!continuesCharacter(byte)) {
        if (characters_ == length_) {
          cut_ = true;
          return;
        }
        ++characters_;
      }
      text_ += byte;
    }
  }
  std::string text() && { return cut_ ? std::move(text_) + "…" : std::move(text_); }

 private:
  std::size_t length_;
  std::string text_;
  std::size_t characters_ = 0;
  bool cut_ = false;
};

// A string as JSON; a long one only as far as the excerpt can show (a
// character takes at most 4 bytes, and escaping only lengthens the text).
void writeString(const std::string& text, Excerpt& out) {
  constexpr std::size_t shown = 4 * (excerptLength + 1);
  const std::string head = text.size() > shown ? text.substr(0, shown) : text;
  out.append(json(head).dump(-1, ' ', false, json::error_handler_t::replace));
}

// Every container writes its bracket before its items, and nothing is written
// once the excerpt is cut, so the recursion is at most excerptLength deep.
void write(const json& value, Excerpt& out) {
  if (out.cut()) return;
  if (value.is_array()) {
    out.append("[");
    bool first = true;
    for (const json& item : value) {
      if (out.cut()) return;
      if (!first) out.append(",");
      first = false;
      write(item, out);
    }
    out.append("]");
  } else if (value.is_object()) {
    out.append("{");
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (out.cut()) return;
      if (!first) out.append(",");
      first = false;
      writeString(it.key(), out);
      out.append(":");
      write(it.value(), out);
    }
    out.append("}");
  } else if (value.is_string()) {
    writeString(value.get_ref<const std::string&>(), out);
  } else {
    out.append(value.dump());
  }
}

}  // namespace

std::string cutText(std::string_view text, std::size_t length) {
  Excerpt out(length);
  out.append(text);
  return std::move(out).text();
}

std::string jsonExcerpt(const json& value) {
  Excerpt out;
  write(value, out);
  return std::move(out).text();
}

std::string foundExcerpt(const nlohmann::json& value) { return ", found " + jsonExcerpt(value); }

}  // namespace engine

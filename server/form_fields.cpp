/*
 * Splits a URL-encoded body into name and value pairs and recognises the matching content type.
 * The body is cut at & and = before anything is decoded, so an escaped %26 or %3D stays part of
 * its text.
 */
#include "server/form_fields.h"

#include <cctype>

namespace server {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool decodeFormText(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 fails it. "%4a"
      // passes and gives 4 * 16 + 10 = 74, the letter J.
      if (i + 2 >= text.size()) return false;
      const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
      if (high < 0 || low < 0) return false;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

}  // namespace

// On failure, fields may still hold the pairs before the malformed one.
bool parseFormFields(std::string_view body, std::vector<std::pair<std::string, std::string>>& fields) {
  fields.clear();
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    // Empty pieces are skipped, so "a=1&&b=2" gives two fields.
    if (pair.empty()) continue;
    // The first = splits: "a=b=c" gives (a, "b=c"), and "a" alone gives an empty value.
    const std::size_t equals = pair.find('=');
    std::string name, value;
    if (!decodeFormText(pair.substr(0, equals), name)) return false;
    if (equals != std::string_view::npos && !decodeFormText(pair.substr(equals + 1), value)) return false;
    fields.emplace_back(std::move(name), std::move(value));
  }
  return true;
}

bool isFormContentType(std::string_view contentType) {
  constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  const std::size_t end = contentType.find(';');
  // Parameters and the spaces before them are dropped, and letter case is ignored below.
  std::string_view type = contentType.substr(0, end);
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.remove_suffix(1);
  if (type.size() != kForm.size()) return false;
  for (std::size_t i = 0; i < type.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(type[i])) != kForm[i]) return false;
  return true;
}

}  // namespace server

#include "engine/core/json_text.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/core/json_excerpt.h"

namespace engine {

using nlohmann::json;

namespace {

// Where the parser is, followed through its callback: one step for each open
// array (the index of the item being read) or object (the last key read).
class ParsePosition {
 public:
  bool follow(json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        if (steps_.size() == maxJsonDepth)
          throw JsonTooDeep{
              {pointer(), fmt::format("arrays and objects nested at most {} deep", maxJsonDepth)}};
        steps_.push_back({event == json::parse_event_t::array_start, 0, {}});
        break;
      case json::parse_event_t::key:
        steps_.back().key = parsed.get_ref<const std::string&>();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        steps_.pop_back();
        countItem();
        break;
      case json::parse_event_t::value:
        countItem();
        break;
    }
    return true;
  }

  // The JSON pointer of the value being read.
  std::string pointer() const {
    std::string text;
    for (const Step& step : steps_)
      text += step.inArray ? fmt::format("/{}", step.index) : pointerToken(step.key);
    return text;
  }

 private:
  struct Step {
    bool inArray;
    std::size_t index;
    std::string key;
  };

  void countItem() {
    if (!steps_.empty() && steps_.back().inArray) ++steps_.back().index;
  }

  std::vector<Step> steps_;
};

std::string lineAndColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return fmt::format("line {}, column {}", line, column);
}

// The library's reason for a syntax error, without its "[json.exception...]
// parse error at line L, column C: " opening (the line and column are given).
std::string syntaxReason(const std::string& message) {
  std::size_t start = message.find("] ");
  start = start == std::string::npos ? 0 : start + 2;
  const std::size_t column = message.find("column ", start);
  if (const std::size_t colon = message.find(": ", column);
      column != std::string::npos && colon != std::string::npos)
    start = colon + 2;
  return message.substr(start);
}

// The number in the library's "number overflow parsing '1e400'".
std::string overflowingNumber(const std::string& message) {
  const std::size_t open = message.find('\'');
  const std::size_t close = message.rfind('\'');
  if (open == std::string::npos || close <= open) return "a number out of range";
  return message.substr(open + 1, close - open - 1);
}

}  // namespace

json parseJsonText(std::string_view text) {
  ParsePosition position;
  const json::parser_callback_t follow = [&position](int, json::parse_event_t event, json& parsed) {
    return position.follow(event, parsed);
  };
  try {
    return json::parse(text, follow, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    throw DecodeError{"", fmt::format("valid JSON (error at {}: {})", lineAndColumn(text, e.byte - 1),
                                      cutText(syntaxReason(e.what()), 2 * excerptLength))};
  } catch (const json::out_of_range& e) {
    throw DecodeError{position.pointer(),
                      "a number a double can hold, found " + cutText(overflowingNumber(e.what()))};
  } catch (const json::exception& e) {
    throw DecodeError{position.pointer(), "JSON the game can read (" + cutText(e.what()) + ")"};
  }
}

}  // namespace engine

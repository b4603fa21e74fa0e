/*
 * Turns command words into typed values, refusing a word that does not fit as a whole, and turns
 * values back into text for messages and comparisons.
 */
#include "engine/scenario/words.h"

#include <fmt/format.h>

#include <climits>
#include <cmath>

#include "engine/core/object.h"
#include "engine/scenario/script.h"

namespace engine::scenario {

std::int32_t parseInt(const std::string& word, const char* what) {
  try {
    std::size_t used = 0;
    const long long value = std::stoll(word, &used);
    // A partly used word such as `12abc` is refused, and reading into a wider type lets 3000000000
    // fail the range check instead of wrapping.
    if (used == word.size() && value >= INT32_MIN && value <= INT32_MAX)
      return static_cast<std::int32_t>(value);
  } catch (const std::exception&) {
  }
  throw BrokenCommand(fmt::format("{} must be a 32-bit integer, not \"{}\"", what, word));
}

float parseFloat(const std::string& word, const char* what) {
  try {
    std::size_t used = 0;
    const float value = std::stof(word, &used);
    // std::stof accepts `nan` and `inf`; refusing them means callers get a finite number to
    // compare.
    if (used == word.size() && std::isfinite(value)) return value;
  } catch (const std::exception&) {
  }
  throw BrokenCommand(fmt::format("{} must be a number, not \"{}\"", what, word));
}

bool parseYesNo(const std::string& word) {
  if (word == "yes") return true;
  if (word == "no") return false;
  throw BrokenCommand(fmt::format("expected yes or no, not \"{}\"", word));
}

std::string describe(const FieldValue& value) {
  switch (value.kind) {
    case FieldValue::Kind::plain:
      return value.plain.dump();
    case FieldValue::Kind::reference:
      return value.object ? value.object->path() : "null";
    case FieldValue::Kind::array: {
      std::string text = "[";
      // More than one character means an item already follows the bracket, so items 1 and 2 give
      // `[1, 2]`. expectField compares against this text, so a change of format changes which
      // scripts pass.
      for (const auto& item : value.items) text += (text.size() > 1 ? ", " : "") + describe(item);
      return text + "]";
    }
    case FieldValue::Kind::record: {
      std::string text = "{";
      for (const auto& [name, item] : value.fields)
        text += (text.size() > 1 ? ", " : "") + name + ": " + describe(item);
      return text + "}";
    }
  }
  return "?";
}

bool parseBool(const std::string& word) {
  if (word == "true" || word == "yes") return true;
  if (word == "false" || word == "no") return false;
  throw BrokenCommand(fmt::format("expected true or false, not \"{}\"", word));
}

// Four decimals are for reading only; position checks compare the unrounded vectors.
std::string describe(Vec3 v) { return fmt::format("({:.4f}, {:.4f}, {:.4f})", v.x, v.y, v.z); }

}  // namespace engine::scenario

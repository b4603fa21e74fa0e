/*
 * Turns an ad server's JSON text into an answer for one order, refusing it at the first entry that
 * breaks a rule. The text is parsed, matched against the order's unit and format, and only then
 * read for its texts, image path, reward and value. The small readers share one convention: they
 * return false and put the reason in the problem text, which the main function passes on.
 */
#include "kits/ads/ad_answer.h"

#include <limits>

#include "engine/core/json_text.h"

namespace kits {

namespace {

// The longest text an answer may hold in one entry: a headline or an id is
// a line, never a page.
constexpr std::size_t kMaxTextBytes = 200;

// The limit counts bytes, not characters: 200 bytes pass, 201 fail. An empty string is accepted,
// and out is written only on success.
bool readText(const nlohmann::json& object, const char* key, std::string& out, std::string& problem) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) {
    problem = std::string("\"") + key + "\" is missing or not a string";
    return false;
  }
  if (found->get_ref<const std::string&>().size() > kMaxTextBytes) {
    problem = std::string("\"") + key + "\" is longer than " + std::to_string(kMaxTextBytes) + " bytes";
    return false;
  }
  out = found->get<std::string>();
  return true;
}

// Both bounds are inclusive. A number written with a fraction, such as 5.0, is refused even though
// its value is whole.
bool readWhole(const nlohmann::json& object, const char* key, std::int64_t low, std::int64_t high,
               std::int64_t& out, std::string& problem) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer() || found->get<std::int64_t>() < low ||
      found->get<std::int64_t>() > high) {
    problem = std::string("\"") + key + "\" is missing or not a whole number from " + std::to_string(low) +
              " to " + std::to_string(high);
    return false;
  }
  out = found->get<std::int64_t>();
  return true;
}

// A path on the server itself: "/" then no second "/" at once (which would
// name another host), no backslash and no control characters.
bool isServerPath(std::string_view path) {
  // "/a.png" passes; "/" alone is too short, and "//host/a.png" fails on its second character.
  if (path.size() < 2 || path[0] != '/' || path[1] == '/') return false;
  for (const char c : path)
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

// On false, answer and imagePath may already be partly filled, so use them only after true. The
// problem text must come in empty, because the fallback messages below are set only if no reader
// has written one.
bool readAdAnswer(std::string_view json, const AdOrder& order, AdAnswer& answer, std::string& imagePath,
                  std::string& problem) {
  nlohmann::json root;
  try {
    root = engine::parseJsonText(json);
  } catch (const engine::DecodeError& e) {
    problem = "not JSON: " + e.expected;
    return false;
  }
  if (!root.is_object()) {
    problem = "not a JSON object";
    return false;
  }
  std::string unit, format;
  if (!readText(root, "unit", unit, problem) || !readText(root, "format", format, problem)) return false;
  if (unit != order.unitId || format != formatName(order.format)) {
    problem = "it is for unit \"" + unit + "\" and format \"" + format + "\"";
    return false;
  }
  if (!readText(root, "responseId", answer.response.responseId, problem) ||
      !readText(root, "headline", answer.creative.headline, problem) ||
      !readText(root, "image", imagePath, problem))
    return false;
  if (!isServerPath(imagePath)) {
    problem = "\"image\" is not a path on the ad server";
    return false;
  }
  answer.response.unitId = unit;
  if (order.format == AdFormat::Rewarded) {
    const auto reward = root.find("reward");
    std::int64_t amount = 0;
    if (reward == root.end() || !reward->is_object() ||
        !readText(*reward, "type", answer.reward.type, problem) ||
        !readWhole(*reward, "amount", 0, std::numeric_limits<std::int32_t>::max(), amount, problem)) {
      // Still empty when the entry was absent or of the wrong kind, since the readers then never
      // ran; otherwise their more exact reason is kept.
      if (problem.empty()) problem = "\"reward\" is missing or not an object";
      return false;
    }
    answer.reward.amount = static_cast<std::int32_t>(amount);
  }
  // The value is optional: without it answer.value stays as it came in, but a malformed one
  // refuses the whole answer.
  if (const auto value = root.find("value"); value != root.end()) {
    if (!value->is_object() || !readText(*value, "currency", answer.value.currency, problem) ||
        !readWhole(*value, "micros", 0, std::numeric_limits<std::int64_t>::max(), answer.value.micros,
                   problem)) {
      if (problem.empty()) problem = "\"value\" is not an object";
      return false;
    }
  }
  return true;
}

}  // namespace kits

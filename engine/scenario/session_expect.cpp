/*
 * Carries out the checking commands of a scenario script, along with clearing the log and taking
 * screenshots. Command words enter through expect, which picks a handler by the second word; the
 * handler reads the live scene, the preference store or the captured log and hands the outcome,
 * with wanted and found texts, to check. A mismatch is thus recorded by check, while a malformed
 * command or an absent component throws BrokenCommand. Preferences are reached through withStore,
 * whether or not an application is running.
 */
#include "engine/scenario/session.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/json_text.h"
#include "engine/core/object.h"
#include "engine/runtime/application.h"
#include "engine/runtime/presenter.h"
#include "engine/scenario/words.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine::scenario {

using nlohmann::json;

namespace {

// An empty array does not count, so expectField compares it as JSON text instead.
bool isNumberList(const json& value) {
  if (!value.is_array() || value.empty()) return false;
  for (const json& item : value)
    if (!item.is_number()) return false;
  return true;
}

// The expected list of a vector or colour, as many numbers as the field holds.
json parseNumberList(const std::string& text, std::size_t count) {
  // Stays null when parsing throws, so bad JSON, a wrong element type and a wrong length all end
  // in the one message below; `[1,2]` for a three-number field is refused this way.
  json list;
  try {
    list = parseJsonText(text);
  } catch (const DecodeError&) {
  }
  if (!isNumberList(list) || list.size() != count)
    throw BrokenCommand(fmt::format("the value is a list of {} numbers like [1,2,3], not {}", count, text));
  return list;
}

// Needs want to be at least as long as found, which parseNumberList ensures. The negated `<=`
// makes a NaN difference count as not near.
bool numbersNear(const json& found, const json& want, float tolerance) {
  for (std::size_t i = 0; i < found.size(); ++i)
    if (!(std::abs(found[i].get<double>() - want[i].get<double>()) <= tolerance)) return false;
  return true;
}

}  // namespace

void Session::withStore(const std::function<void(PreferenceStore&)>& fn) {
  // A running application's own store is used in place; otherwise the file is opened just for this
  // call, so a script can check what was saved after the application has stopped.
  if (app_) return fn(app_->prefs());
  PreferenceStore store(log_);
  store.open(dataDir_ / "prefs.sqlite3");
  fn(store);
  store.close();
}

// Handlers receive the whole command, so their indexes count `expect` as word 0 and their first
// operand is w[2].
void Session::expect(const Words& w) {
  if (w.size() < 2) throw BrokenCommand("usage: expect WHAT ...");
  const std::string& what = w[1];
  if (what == "pref") return expectPref(w);
  if (what == "field") return expectField(w);
  if (what == "active") return expectActive(w);
  if (what == "exists") return expectExists(w);
  if (what == "text") return expectText(w);
  if (what == "fill") return expectFill(w);
  if (what == "position") return expectPosition(w);
  if (what == "rotation") return expectRotation(w);
  if (what == "scene") return expectScene(w);
  if (what == "log") return expectLog(w);
  if (what == "no-log") return expectNoLog(w);
  throw BrokenCommand(fmt::format("unknown expectation \"{}\"", what));
}

void Session::expectPref(const Words& w) {
  arity(w, 4, 5, "expect pref KEY int|float|string VALUE, or expect pref KEY missing|present");
  const std::string& key = w[2];
  const std::string& type = w[3];
  withStore([&](PreferenceStore& s) {
    // Four words ask only about presence, five about a typed value; `expect pref K missing 1`
    // therefore ends at the unknown type error below.
    if (w.size() == 4) {
      if (type != "missing" && type != "present") throw BrokenCommand("expect pref KEY missing|present");
      const bool has = s.has(key);
      check(has == (type == "present"), fmt::format("\"{}\" {}", key, type), has ? "present" : "missing");
      return;
    }
    // The key must hold a value of that type: a string is never the integer 0.
    const auto stored = s.value(key);
    if (type == "int") {
      const auto want = parseInt(w[4], "the value");
      // Null both for an absent key and for a value of another type; describeStored then tells the
      // two apart. A stored string "0" checked against int 0 fails with `the string "0"` as the
      // found text.
      const auto* held = stored ? std::get_if<std::int32_t>(&*stored) : nullptr;
      check(held && *held == want, std::to_string(want),
            held ? std::to_string(*held) : describeStored(stored));
    } else if (type == "float") {
      const float want = parseFloat(w[4], "the value");
      const auto* held = stored ? std::get_if<float>(&*stored) : nullptr;
      check(held && std::abs(*held - want) <= 1e-4f, fmt::format("{}", want),
            held ? fmt::format("{}", *held) : describeStored(stored));
    } else if (type == "string") {
      const auto* held = stored ? std::get_if<std::string>(&*stored) : nullptr;
      check(held && *held == w[4], json(w[4]).dump(), held ? json(*held).dump() : describeStored(stored));
    } else {
      throw BrokenCommand(fmt::format("pref type must be int, float or string, not \"{}\"", type));
    }
  });
}

std::string Session::describeStored(const std::optional<PreferenceStore::Value>& stored) {
  if (!stored) return "missing";
  if (const auto* i = std::get_if<std::int32_t>(&*stored)) return fmt::format("the integer {}", *i);
  if (const auto* f = std::get_if<float>(&*stored)) return fmt::format("the float {}", *f);
  // Relies on string being the one alternative left, since std::get throws for another.
  return "the string " + json(std::get<std::string>(*stored)).dump();
}

void Session::expectField(const Words& w) {
  arity(w, 5, 6, "expect field SEL Type.field VALUE [TOL]");
  Object& object = select(w[2]);
  auto [component, field] = selectField(object, w[3]);
  const FieldValue value = field->inspect(component);
  const std::string& want = w[4];
  const std::string found = describe(value);
  if (value.kind == FieldValue::Kind::reference) {
    // The word null stands for no object. Otherwise the selector must lead to the very same
    // object, since pointers are compared and not paths.
    Object* expected = want == "null" ? nullptr : &select(want);
    return check(value.object == expected, expected ? expected->path() : "null", found);
  }
  // Arrays and records match on the exact text from describe, with a comma and a space between
  // items: `[1, 2]` matches where `[1,2]` does not.
  if (value.kind != FieldValue::Kind::plain) return check(found == want, want, found);
  const json& plain = value.plain;
  if (plain.is_number()) {
    // Integers must match exactly unless a tolerance is given: 3 against `3.00001` fails for an
    // integer field and passes for a float one.
    const float tolerance =
        w.size() == 6 ? parseFloat(w[5], "the tolerance") : (plain.is_number_integer() ? 0.0f : 1e-4f);
    const float expected = parseFloat(want, "the value");
    return check(std::abs(plain.get<double>() - expected) <= tolerance, want, found);
  }
  if (plain.is_boolean()) return check(plain.get<bool>() == parseBool(want), want, found);
  if (plain.is_string()) return check(plain.get<std::string>() == want, json(want).dump(), found);
  if (isNumberList(plain)) {
    // A vector or colour: element by element within the tolerance.
    const float tolerance = w.size() == 6 ? parseFloat(w[5], "the tolerance") : 1e-4f;
    return check(numbersNear(plain, parseNumberList(want, plain.size()), tolerance), want, found);
  }
  // What remains, such as null or an empty list, must equal the compact JSON text, written without
  // spaces.
  check(plain.dump() == want, want, found);
}

void Session::expectActive(const Words& w) {
  arity(w, 4, 4, "expect active SEL yes|no");
  const bool want = parseYesNo(w[3]);
  const bool active = select(w[2]).activeInScene();
  check(active == want, want ? "active in the scene" : "not active in the scene",
        active ? "active" : "not active");
}

void Session::expectExists(const Words& w) {
  arity(w, 4, 4, "expect exists SEL yes|no");
  const bool want = parseYesNo(w[3]);
  // findObject may return null, which select cannot, because absence is a valid answer here.
  Object* object = findObject(scene(), registry(), w[2]);
  check((object != nullptr) == want, want ? "an object" : "nothing", object ? object->path() : "nothing");
}

void Session::expectText(const Words& w) {
  arity(w, 4, 4, "expect text SEL \"TEXT\"");
  Object& object = select(w[2]);
  auto* text = object.find<Text>();
  if (!text) throw BrokenCommand(fmt::format("{} has no Text", object.path()));
  check(text->text() == w[3], json(w[3]).dump(), json(text->text()).dump());
}

void Session::expectFill(const Words& w) {
  arity(w, 4, 4, "expect fill SEL VALUE");
  Object& object = select(w[2]);
  auto* image = object.find<Image>();
  if (!image) throw BrokenCommand(fmt::format("{} has no Image", object.path()));
  const float want = parseFloat(w[3], "the fill amount");
  check(std::abs(image->fillAmount() - want) <= 1e-4f, w[3], fmt::format("{}", image->fillAmount()));
}

void Session::expectPosition(const Words& w) {
  Object& object = select(w[2]);
  Vec3 want;
  float tolerance = 1e-3f;
  // The word `at` shifts the numbers: in `expect position A at B 0 1 0 0.5` the offset is words 5
  // to 7 and the tolerance word 8.
  if (w.size() >= 4 && w[3] == "at") {
    arity(w, 8, 9, "expect position SEL at OTHER DX DY DZ [TOL]");
    want = select(w[4]).position() + readVec(w, 5);
    if (w.size() == 9) tolerance = parseFloat(w[8], "the tolerance");
  } else {
    arity(w, 6, 7, "expect position SEL X Y Z [TOL]");
    want = readVec(w, 3);
    if (w.size() == 7) tolerance = parseFloat(w[6], "the tolerance");
  }
  const Vec3 at = object.position();
  // Straight-line distance, not per axis: being 0.0008 off on all three axes is about 0.0014 and
  // fails the default 0.001.
  check(glm::length(at - want) <= tolerance, describe(want), describe(at));
}

void Session::expectRotation(const Words& w) {
  arity(w, 6, 7, "expect rotation SEL RX RY RZ [TOL]");
  Object& object = select(w[2]);
  const Vec3 want = readVec(w, 3);
  const float tolerance = w.size() == 7 ? parseFloat(w[6], "the tolerance") : 0.01f;
  // Measures the turn between the two orientations in degrees rather than comparing Euler numbers,
  // which can differ for the same rotation.
  const float angle = angleBetween(object.rotation(), quatFromEuler(want));
  check(angle <= tolerance, fmt::format("rotation {}", describe(want)),
        fmt::format("rotation {} ({:.4f} degrees away)", describe(object.euler()), angle));
}

void Session::expectScene(const Words& w) {
  arity(w, 3, 3, "expect scene N");
  const int want = parseInt(w[2], "the scene index");
  check(scene().buildIndex() == want, std::to_string(want), std::to_string(scene().buildIndex()));
}

void Session::expectLog(const Words& w) {
  arity(w, 3, 4, "expect log \"TEXT\" [COUNT]");
  const std::size_t count = log_.countContaining(w[2]);
  // A count asks for exactly that many lines, so 0 passes when none match; without it one match is
  // enough.
  if (w.size() == 4) {
    const int want = parseInt(w[3], "the count");
    return check(count == static_cast<std::size_t>(want),
                 fmt::format("{} lines with {}", want, json(w[2]).dump()), fmt::format("{} lines", count));
  }
  check(count > 0, fmt::format("a line with {}", json(w[2]).dump()), "none");
}

void Session::expectNoLog(const Words& w) {
  arity(w, 3, 3, "expect no-log \"TEXT\"");
  const std::size_t count = log_.countContaining(w[2]);
  std::string first;
  // The count alone cannot show the unwanted line, so the first match is looked up for the
  // message.
  for (const auto& line : log_.lines())
    if (first.empty() && line.text.find(w[2]) != std::string::npos) first = line.text;
  check(count == 0, fmt::format("no line with {}", json(w[2]).dump()), first);
}

void Session::logCommand(const Words& w) {
  if (w.size() != 2 || w[1] != "clear") throw BrokenCommand("usage: log clear");
  log_.clear();
}

void Session::screenshot(const Words& w) {
  arity(w, 2, 2, "screenshot FILE");
  // Checked after arity, so a malformed command still fails in a headless run, while a good one
  // leaves a note and the script goes on.
  if (!settings_.presenter) return note("screenshot skipped: headless runs render nothing (use --window)");
  app();
  std::string error;
  if (!settings_.presenter->screenshot(w[1], error)) throw BrokenCommand("screenshot " + w[1] + ": " + error);
}

}  // namespace engine::scenario

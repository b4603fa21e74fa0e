#include "engine/scenario/scenario_runner.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/runtime/application.h"
#include "engine/scenario/script.h"
#include "engine/scenario/selector.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/stick_input.h"
#include "engine/ui/text.h"

namespace engine::scenario {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A temporary data folder that goes away with the script.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "heavyhaul-script-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw BrokenCommand("cannot create a temporary data folder");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::int32_t parseInt(const std::string& word, const char* what) {
  try {
    std::size_t used = 0;
    const long long value = std::stoll(word, &used);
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

std::string vec(Vec3 v) { return fmt::format("({:.4f}, {:.4f}, {:.4f})", v.x, v.y, v.z); }

// One script's run: the application it starts and stops, its data folder and
// its expectations.
class Session : public DecodeContext {
 public:
  Session(const RunnerSettings& settings, std::ostream& out, std::string name, Totals& totals)
      : settings_(settings), out_(out), name_(std::move(name)), totals_(totals), platform_(log_) {
    log_.setConsoleLevel(LogLevel::warning);
    if (settings.dataDir) {
      dataDir_ = *settings.dataDir;
    } else {
      temporary_ = std::make_unique<TemporaryFolder>();
      dataDir_ = temporary_->path();
    }
  }

  void run(const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& line : lines) {
      line_ = &line;
      try {
        execute(line.words);
      } catch (const BrokenCommand& e) {
        out_ << fmt::format("{}:{}: broken command: {}\n  {}\n", name_, line.number, e.what(), line.text);
        ++totals_.broken;
        break;
      }
    }
    app_.reset();  // an application still running at the end simply stops
  }

  // DecodeContext for `set`: references are selectors.
  Object* resolveObject(std::string_view reference) override {
    return findObject(scene(), registry(), reference);
  }
  const Asset* loadAsset(std::string_view, const AssetTypeInfo&) override {
    throw DecodeError{"", "a value scripts can write (assets cannot be set from a script)"};
  }
  const Registry& registry() const override { return *settings_.registry; }

 private:
  using Words = std::vector<std::string>;

  void execute(const Words& w) {
    const std::string& command = w[0];
    if (command == "start") return start(w);
    if (command == "quit") return quit(w);
    if (command == "crash") return crash(w);
    if (command == "load") return load(w);
    if (command == "frames") return frames(w);
    if (command == "wait") return wait(w);
    if (command == "call") return call(w);
    if (command == "click" || command == "down" || command == "up") return touch(w);
    if (command == "drag") return drag(w);
    if (command == "stick") return stick(w);
    if (command == "key") return key(w);
    if (command == "set") return set(w);
    if (command == "place") return place(w);
    if (command == "pref") return pref(w);
    if (command == "expect") return expect(w);
    if (command == "log") return logCommand(w);
    if (command == "screenshot") return screenshot(w);
    throw BrokenCommand(fmt::format("unknown command \"{}\"", command));
  }

  static void arity(const Words& w, std::size_t least, std::size_t most, const char* usage) {
    if (w.size() < least || w.size() > most) throw BrokenCommand(fmt::format("usage: {}", usage));
  }

  Application& app() {
    if (!app_) throw BrokenCommand("no application is running (use start)");
    return *app_;
  }
  Scene& scene() {
    Scene* scene = app().activeScene();
    if (!scene) throw BrokenCommand("no scene is loaded");
    return *scene;
  }
  Object& select(const std::string& selector) { return selectObject(scene(), registry(), selector); }

  void runFrames(long count) {
    for (long i = 0; i < count && app_; ++i) step();
  }
  void step() {
    app_->runFrame();
    // The game may quit itself (a quit control): the process ends there.
    if (!app_->running()) app_.reset();
  }

  void pass() { ++totals_.passed; }
  void fail(const std::string& expected, const std::string& found) {
    ++totals_.failed;
    out_ << fmt::format("{}:{}: expectation failed: {}\n  expected: {}\n  found:    {}\n", name_,
                        line_->number, line_->text, expected, found);
  }
  void check(bool ok, const std::string& expected, const std::string& found) {
    if (ok)
      pass();
    else
      fail(expected, found);
  }
  void note(const std::string& text) { out_ << fmt::format("{}:{}: note: {}\n", name_, line_->number, text); }

  // Application lifetime ---------------------------------------------------------
  void start(const Words& w) {
    arity(w, 1, 1, "start");
    if (app_) throw BrokenCommand("the application is already running (quit or crash first)");
    ApplicationSettings settings{.contentDir = settings_.contentDir, .dataDir = dataDir_};
    try {
      app_ = std::make_unique<Application>(registry(), log_, platform_, settings);
    } catch (const ContentError& e) {
      throw BrokenCommand(fmt::format("the game cannot start: {}", e.what()));
    }
    app_->start();
    step();
  }

  void quit(const Words& w) {
    arity(w, 1, 1, "quit");
    app().quit();
    app_.reset();
  }

  void crash(const Words& w) {
    arity(w, 1, 1, "crash");
    app();
    app_.reset();  // no callbacks, nothing more committed
  }

  void load(const Words& w) {
    arity(w, 2, 2, "load N");
    const int index = parseInt(w[1], "the scene index");
    if (index < 0 || index >= app().sceneCount())
      throw BrokenCommand(
          fmt::format("scene {} is not in the build (0 to {})", index, app().sceneCount() - 1));
    app().loadScene(index);
    step();
  }

  void frames(const Words& w) {
    arity(w, 2, 2, "frames N");
    const int count = parseInt(w[1], "the frame count");
    if (count < 0) throw BrokenCommand("the frame count must not be negative");
    app();
    runFrames(count);
  }

  void wait(const Words& w) {
    arity(w, 2, 2, "wait SECONDS");
    const float seconds = parseFloat(w[1], "the wait");
    if (seconds < 0) throw BrokenCommand("the wait must not be negative");
    const double until = app().time().time + seconds - 1e-6;
    long guard = static_cast<long>(seconds * 60 * 1000) + 1000;
    while (app_ && app_->time().time < until) {
      if (--guard < 0) throw BrokenCommand("game time does not advance (is the time scale 0?)");
      step();
    }
  }

  // Controls and input -------------------------------------------------------------
  void call(const Words& w) {
    arity(w, 3, 4, "call SEL Type.Operation [ARG]");
    Object& object = select(w[1]);
    const auto dot = w[2].find('.');
    if (dot == std::string::npos) throw BrokenCommand("name the operation as Type.Operation");
    Component& component = selectComponent(object, registry(), w[2].substr(0, dot));
    const std::string opName = w[2].substr(dot + 1);
    const TypeInfo* own = component.type() ? component.type() : registry().find(w[2].substr(0, dot));
    const OperationInfo* op = own->findOperation(opName);
    if (!op) throw BrokenCommand(fmt::format("{} has no operation \"{}\"", own->name, opName));
    Argument argument = parseArgument(*op, w.size() == 4 ? &w[3] : nullptr);
    // Runs in the next frame's input step, as a control's event would.
    Scene* target = &scene();
    bool ran = false;
    bool sceneChanged = false;
    app().queueAction([this, target, &component, op, argument, &ran, &sceneChanged] {
      ran = true;
      sceneChanged = app_->activeScene() != target;
      if (!sceneChanged) op->invoke(component, argument);
    });
    step();
    if (sceneChanged) throw BrokenCommand("the call did not run: the scene changed first");
    if (!ran) throw BrokenCommand("the call did not run: the application stopped first");
  }

  Argument parseArgument(const OperationInfo& op, const std::string* word) {
    Argument a;
    a.kind = op.argument;
    if (op.argument == Argument::Kind::none) {
      if (word) throw BrokenCommand(fmt::format("{} takes no argument", op.name));
      return a;
    }
    if (!word) throw BrokenCommand(fmt::format("{} takes {}", op.name, argumentKindName(op.argument)));
    switch (op.argument) {
      case Argument::Kind::none:
        break;
      case Argument::Kind::integer:
        a.integer = parseInt(*word, "the argument");
        break;
      case Argument::Kind::number:
        a.number = parseFloat(*word, "the argument");
        break;
      case Argument::Kind::boolean:
        a.boolean = parseBool(*word);
        break;
      case Argument::Kind::string:
        a.string = *word;
        break;
      case Argument::Kind::object:
        a.object = *word == "null" ? nullptr : &select(*word);
        break;
      case Argument::Kind::component:
        if (*word != "null") {
          a.component = op.pickComponent(select(*word));
          if (!a.component) throw BrokenCommand(fmt::format("{} has no {}", *word, op.componentTypeName));
        }
        break;
    }
    return a;
  }

  static bool parseBool(const std::string& word) {
    if (word == "true" || word == "yes") return true;
    if (word == "false" || word == "no") return false;
    throw BrokenCommand(fmt::format("expected true or false, not \"{}\"", word));
  }

  Vec2 controlCentre(const std::string& selector) {
    Object& object = select(selector);
    const Vec2 centre = InterfaceInput::screenCentreOf(object, app().screenSize());
    Object* hit = app().interfaceInput().hitTest(scene(), centre, app().screenSize());
    bool onTarget = false;
    for (Object* o = hit; o; o = o->parent()) onTarget = onTarget || o == &object;
    if (!onTarget)
      note(fmt::format("the touch on {} lands on {}", object.path(), hit ? hit->path() : "nothing"));
    return centre;
  }

  void touch(const Words& w) {
    arity(w, 2, 2, "click|down|up SEL");
    const std::string& kind = w[0];
    if (kind == "up") {
      auto held = fingers_.find(w[1]);
      if (held == fingers_.end())
        throw BrokenCommand(fmt::format("up {}: it was not pressed with down", w[1]));
      app().queueTouch({held->second.first, Touch::Phase::ended, held->second.second});
      fingers_.erase(held);
      step();
      return;
    }
    if (kind == "down" && fingers_.count(w[1]))
      throw BrokenCommand(fmt::format("down {}: it is already held", w[1]));
    const Vec2 at = controlCentre(w[1]);
    const int finger = nextFinger_++;
    app().queueTouch({finger, Touch::Phase::began, at});
    if (kind == "click")
      app().queueTouch({finger, Touch::Phase::ended, at});
    else
      fingers_[w[1]] = {finger, at};
    step();
  }

  void drag(const Words& w) {
    arity(w, 4, 4, "drag SEL DX DY");
    const Vec2 delta{parseFloat(w[2], "DX"), parseFloat(w[3], "DY")};
    const Vec2 at = controlCentre(w[1]);
    const int finger = nextFinger_++;
    app().queueTouch({finger, Touch::Phase::began, at});
    app().queueTouch({finger, Touch::Phase::moved, at + delta});
    app().queueTouch({finger, Touch::Phase::ended, at + delta});
    step();
  }

  void stick(const Words& w) {
    arity(w, 4, 4, "stick SEL H V");
    Object& object = select(w[1]);
    const float h = parseFloat(w[2], "H"), v = parseFloat(w[3], "V");
    if (h < -1 || h > 1 || v < -1 || v > 1) throw BrokenCommand("stick values lie in -1..1");
    StickInput* input = nullptr;
    for (const auto& c : object.components())
      if (!input) input = dynamic_cast<StickInput*>(c.get());
    if (!input) throw BrokenCommand(fmt::format("{} is not a joystick", object.path()));
    if (h == 0 && v == 0)
      input->releaseStick();
    else
      input->setStick(h, v);
  }

  void key(const Words& w) {
    arity(w, 2, 2, "key NAME");
    app().keyboard().press(w[1]);
    step();
    if (app_) app_->keyboard().release(w[1]);
  }

  // Writing state -------------------------------------------------------------------
  void set(const Words& w) {
    arity(w, 4, 4, "set SEL Type.field VALUE");
    Object& object = select(w[1]);
    auto [component, field] = selectField(object, w[2]);
    if (field->readOnly || !field->assign) throw BrokenCommand(fmt::format("{} is read-only", w[2]));
    json value;
    try {
      value = json::parse(w[3]);
    } catch (const json::exception&) {
      value = w[3];  // a plain word is a string (or a selector for a reference)
    }
    try {
      field->assign(component, value, *this);
    } catch (const DecodeError& e) {
      throw BrokenCommand(fmt::format("{} takes {}", w[2], e.expected));
    }
  }

  std::pair<Component*, const FieldInfo*> selectField(Object& object, const std::string& typeAndField) {
    const auto dot = typeAndField.find('.');
    if (dot == std::string::npos) throw BrokenCommand("name the field as Type.field");
    Component& component = selectComponent(object, registry(), typeAndField.substr(0, dot));
    const TypeInfo* own = component.type() ? component.type() : registry().find(typeAndField.substr(0, dot));
    const FieldInfo* field = own->findField(typeAndField.substr(dot + 1));
    if (!field)
      throw BrokenCommand(fmt::format("{} has no field \"{}\"", own->name, typeAndField.substr(dot + 1)));
    return {&component, field};
  }

  void place(const Words& w) {
    if (w.size() >= 3 && w[2] == "at") {
      arity(w, 4, 7, "place SEL at OTHER [DX DY DZ]");
      if (w.size() != 4 && w.size() != 7) throw BrokenCommand("usage: place SEL at OTHER [DX DY DZ]");
      Object& object = select(w[1]);
      const Vec3 offset = w.size() == 7 ? readVec(w, 4) : Vec3(0);
      object.setPosition(select(w[3]).position() + offset);
      return;
    }
    if (w.size() != 5 && w.size() != 8) throw BrokenCommand("usage: place SEL X Y Z [RX RY RZ]");
    Object& object = select(w[1]);
    object.setPosition(readVec(w, 2));
    if (w.size() == 8) object.setEuler(readVec(w, 5));
  }

  static Vec3 readVec(const Words& w, std::size_t from) {
    return {parseFloat(w[from], "X"), parseFloat(w[from + 1], "Y"), parseFloat(w[from + 2], "Z")};
  }

  // The store: the running application's, or the file in the data folder.
  template <class Fn>
  void withStore(Fn&& fn) {
    if (app_) return fn(app_->prefs());
    PreferenceStore store(log_);
    store.open(dataDir_ / "prefs.sqlite3");
    fn(store);
    store.close();
  }

  void pref(const Words& w) {
    if (w.size() == 2 && w[1] == "wipe") return withStore([](PreferenceStore& s) { s.deleteAll(); });
    arity(w, 4, 4, "pref int|float|string KEY VALUE, or pref wipe");
    const std::string& type = w[1];
    if (type == "int") {
      const auto value = parseInt(w[3], "the value");
      return withStore([&](PreferenceStore& s) { s.setInt(w[2], value); });
    }
    if (type == "float") {
      const auto value = parseFloat(w[3], "the value");
      return withStore([&](PreferenceStore& s) { s.setFloat(w[2], value); });
    }
    if (type == "string") return withStore([&](PreferenceStore& s) { s.setString(w[2], w[3]); });
    throw BrokenCommand(fmt::format("pref type must be int, float or string, not \"{}\"", type));
  }

  // Expectations ---------------------------------------------------------------------
  void expect(const Words& w) {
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

  void expectPref(const Words& w) {
    arity(w, 4, 5, "expect pref KEY int|float|string VALUE, or expect pref KEY missing|present");
    const std::string& key = w[2];
    const std::string& type = w[3];
    withStore([&](PreferenceStore& s) {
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

  static std::string describeStored(const std::optional<PreferenceStore::Value>& stored) {
    if (!stored) return "missing";
    if (const auto* i = std::get_if<std::int32_t>(&*stored)) return fmt::format("the integer {}", *i);
    if (const auto* f = std::get_if<float>(&*stored)) return fmt::format("the float {}", *f);
    return "the string " + json(std::get<std::string>(*stored)).dump();
  }

  void expectField(const Words& w) {
    arity(w, 5, 6, "expect field SEL Type.field VALUE [TOL]");
    Object& object = select(w[2]);
    auto [component, field] = selectField(object, w[3]);
    const FieldValue value = field->inspect(component);
    const std::string& want = w[4];
    const std::string found = describe(value);
    if (value.kind == FieldValue::Kind::reference) {
      Object* expected = want == "null" ? nullptr : &select(want);
      return check(value.object == expected, expected ? expected->path() : "null", found);
    }
    if (value.kind != FieldValue::Kind::plain) return check(found == want, want, found);
    const json& plain = value.plain;
    if (plain.is_number()) {
      const float tolerance =
          w.size() == 6 ? parseFloat(w[5], "the tolerance") : (plain.is_number_integer() ? 0.0f : 1e-4f);
      const float expected = parseFloat(want, "the value");
      return check(std::abs(plain.get<double>() - expected) <= tolerance, want, found);
    }
    if (plain.is_boolean()) return check(plain.get<bool>() == parseBool(want), want, found);
    if (plain.is_string()) return check(plain.get<std::string>() == want, json(want).dump(), found);
    check(plain.dump() == want, want, found);
  }

  void expectActive(const Words& w) {
    arity(w, 4, 4, "expect active SEL yes|no");
    const bool want = parseYesNo(w[3]);
    const bool active = select(w[2]).activeInScene();
    check(active == want, want ? "active in the scene" : "not active in the scene",
          active ? "active" : "not active");
  }

  void expectExists(const Words& w) {
    arity(w, 4, 4, "expect exists SEL yes|no");
    const bool want = parseYesNo(w[3]);
    Object* object = findObject(scene(), registry(), w[2]);
    check((object != nullptr) == want, want ? "an object" : "nothing", object ? object->path() : "nothing");
  }

  void expectText(const Words& w) {
    arity(w, 4, 4, "expect text SEL \"TEXT\"");
    Object& object = select(w[2]);
    auto* text = object.find<Text>();
    if (!text) throw BrokenCommand(fmt::format("{} has no Text", object.path()));
    check(text->text() == w[3], json(w[3]).dump(), json(text->text()).dump());
  }

  void expectFill(const Words& w) {
    arity(w, 4, 4, "expect fill SEL VALUE");
    Object& object = select(w[2]);
    auto* image = object.find<Image>();
    if (!image) throw BrokenCommand(fmt::format("{} has no Image", object.path()));
    const float want = parseFloat(w[3], "the fill amount");
    check(std::abs(image->fillAmount() - want) <= 1e-4f, w[3], fmt::format("{}", image->fillAmount()));
  }

  void expectPosition(const Words& w) {
    Object& object = select(w[2]);
    Vec3 want;
    float tolerance = 1e-3f;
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
    check(glm::length(at - want) <= tolerance, vec(want), vec(at));
  }

  void expectRotation(const Words& w) {
    arity(w, 6, 7, "expect rotation SEL RX RY RZ [TOL]");
    Object& object = select(w[2]);
    const Vec3 want = readVec(w, 3);
    const float tolerance = w.size() == 7 ? parseFloat(w[6], "the tolerance") : 0.01f;
    const float angle = angleBetween(object.rotation(), quatFromEuler(want));
    check(angle <= tolerance, fmt::format("rotation {}", vec(want)),
          fmt::format("rotation {} ({:.4f} degrees away)", vec(object.euler()), angle));
  }

  void expectScene(const Words& w) {
    arity(w, 3, 3, "expect scene N");
    const int want = parseInt(w[2], "the scene index");
    check(scene().buildIndex() == want, std::to_string(want), std::to_string(scene().buildIndex()));
  }

  void expectLog(const Words& w) {
    arity(w, 3, 4, "expect log \"TEXT\" [COUNT]");
    const std::size_t count = log_.countContaining(w[2]);
    if (w.size() == 4) {
      const int want = parseInt(w[3], "the count");
      return check(count == static_cast<std::size_t>(want),
                   fmt::format("{} lines with {}", want, json(w[2]).dump()), fmt::format("{} lines", count));
    }
    check(count > 0, fmt::format("a line with {}", json(w[2]).dump()), "none");
  }

  void expectNoLog(const Words& w) {
    arity(w, 3, 3, "expect no-log \"TEXT\"");
    const std::size_t count = log_.countContaining(w[2]);
    std::string first;
    for (const auto& line : log_.lines())
      if (first.empty() && line.text.find(w[2]) != std::string::npos) first = line.text;
    check(count == 0, fmt::format("no line with {}", json(w[2]).dump()), first);
  }

  void logCommand(const Words& w) {
    if (w.size() != 2 || w[1] != "clear") throw BrokenCommand("usage: log clear");
    log_.clear();
  }

  void screenshot(const Words& w) {
    arity(w, 2, 2, "screenshot FILE");
    if (!settings_.window) return note("screenshot skipped: headless runs render nothing (use --window)");
    throw BrokenCommand("this build has no window to take a screenshot from");
  }

  const RunnerSettings& settings_;
  std::ostream& out_;
  std::string name_;
  Totals& totals_;
  Log log_;
  HeadlessPlatform platform_;
  std::unique_ptr<TemporaryFolder> temporary_;
  fs::path dataDir_;
  std::unique_ptr<Application> app_;
  const ScriptLine* line_ = nullptr;
  std::map<std::string, std::pair<int, Vec2>> fingers_;
  int nextFinger_ = 0;
};

}  // namespace

void ScenarioRunner::runText(const std::string& text, const std::string& name) {
  std::vector<ScriptLine> lines;
  try {
    lines = parseScript(text);
  } catch (const BrokenCommand& e) {
    out_ << fmt::format("{}: broken script: {}\n", name, e.what());
    ++totals_.broken;
    return;
  }
  try {
    Session session(settings_, out_, name, totals_);
    session.run(lines);
  } catch (const BrokenCommand& e) {
    out_ << fmt::format("{}: {}\n", name, e.what());
    ++totals_.broken;
  }
}

void ScenarioRunner::runFile(const std::filesystem::path& script) {
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    out_ << fmt::format("{}: cannot read the script\n", script.string());
    ++totals_.broken;
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  runText(text.str(), script.string());
}

std::string ScenarioRunner::summary() const {
  return fmt::format("{} passed, {} failed", totals_.passed, totals_.failed);
}

}  // namespace engine::scenario

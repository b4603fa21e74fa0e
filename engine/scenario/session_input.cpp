/*
 * Drives the running application from script commands and writes state directly. Touches, keys and
 * operation calls are handed to the application and followed by step(), so its own input handling
 * processes them. The stick, background, set and place commands change state without stepping, so
 * a script must advance frames to see later effects. A finger put down by one command stays in
 * fingers_ until the matching up.
 */
#include "engine/scenario/session.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/json_text.h"
#include "engine/core/object.h"
#include "engine/core/printable.h"
#include "engine/input/key_names.h"
#include "engine/runtime/application.h"
#include "engine/scenario/words.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/stick_input.h"

namespace engine::scenario {

using nlohmann::json;

void Session::call(const Words& w) {
  arity(w, 3, 4, "call SEL Type.Operation [ARG]");
  Object& object = select(w[1]);
  const auto dot = w[2].find('.');
  if (dot == std::string::npos) throw BrokenCommand("name the operation as Type.Operation");
  Component& component = selectComponent(object, registry(), w[2].substr(0, dot));
  const std::string opName = w[2].substr(dot + 1);
  // Operations are looked up on the component's own type when it has one, otherwise on the
  // registered type named before the dot.
  const TypeInfo* own = component.type() ? component.type() : registry().find(w[2].substr(0, dot));
  const OperationInfo* op = own->findOperation(opName);
  if (!op) throw BrokenCommand(fmt::format("{} has no operation \"{}\"", own->name, opName));
  Argument argument = parseArgument(*op, w.size() == 4 ? &w[3] : nullptr);
  // Runs in the next frame's input step, as a control's event would.
  Scene* target = &scene();
  bool ran = false;
  bool sceneChanged = false;
  // The action refers to this function's locals, so it must run or be dropped before call returns;
  // the step below is meant to run it. The old scene is only compared by address, and the
  // component is left alone once the scene has changed.
  app().queueAction([this, target, &component, op, argument, &ran, &sceneChanged] {
    ran = true;
    sceneChanged = app_->activeScene() != target;
    if (!sceneChanged) op->invoke(component, argument);
  });
  step();
  if (sceneChanged) throw BrokenCommand("the call did not run: the scene changed first");
  if (!ran) throw BrokenCommand("the call did not run: the application stopped first");
}

// A null word means no argument was given. Surplus and absent arguments are both refused before
// the switch, so its cases can use the word freely.
Argument Session::parseArgument(const OperationInfo& op, const std::string* word) {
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

// A covered control only produces a note: the centre is still returned, and the touch goes to
// whatever lies on top there.
Vec2 Session::controlCentre(const std::string& selector) {
  Object& object = select(selector);
  const Vec2 centre = InterfaceInput::screenCentreOf(object, app().screenSize());
  Object* hit = app().interfaceInput().hitTest(scene(), centre, app().screenSize());
  bool onTarget = false;
  // The hit may be a descendant, such as a label on a button, so its ancestors are searched for
  // the target.
  for (Object* o = hit; o; o = o->parent()) onTarget = onTarget || o == &object;
  if (!onTarget)
    note(fmt::format("the touch on {} lands on {}", object.path(), hit ? hit->path() : "nothing"));
  return centre;
}

void Session::touch(const Words& w) {
  arity(w, 2, 2, "click|down|up SEL");
  const std::string& kind = w[0];
  if (kind == "up") {
    // Held fingers are keyed by the selector text, so up must spell it as down did. The touch ends
    // where it began, even if the control has moved.
    auto held = fingers_.find(w[1]);
    if (held == fingers_.end()) throw BrokenCommand(fmt::format("up {}: it was not pressed with down", w[1]));
    app().queueTouch({held->second.first, Touch::Phase::ended, held->second.second});
    fingers_.erase(held);
    step();
    return;
  }
  if (kind == "down" && fingers_.count(w[1]))
    throw BrokenCommand(fmt::format("down {}: it is already held", w[1]));
  const Vec2 at = controlCentre(w[1]);
  // A fresh number per press keeps overlapping touches apart: `down A`, `click B`, `up A` as a
  // script's first touches use fingers 0, 1 and 0.
  const int finger = nextFinger_++;
  app().queueTouch({finger, Touch::Phase::began, at});
  if (kind == "click")
    app().queueTouch({finger, Touch::Phase::ended, at});
  else
    fingers_[w[1]] = {finger, at};
  step();
}

void Session::drag(const Words& w) {
  arity(w, 4, 4, "drag SEL DX DY");
  const Vec2 delta{parseFloat(w[2], "DX"), parseFloat(w[3], "DY")};
  const Vec2 at = controlCentre(w[1]);
  // The whole gesture is queued before one step and never enters fingers_, so no up is needed.
  const int finger = nextFinger_++;
  app().queueTouch({finger, Touch::Phase::began, at});
  app().queueTouch({finger, Touch::Phase::moved, at + delta});
  app().queueTouch({finger, Touch::Phase::ended, at + delta});
  step();
}

void Session::stick(const Words& w) {
  arity(w, 4, 4, "stick SEL H V");
  Object& object = select(w[1]);
  const float h = parseFloat(w[2], "H"), v = parseFloat(w[3], "V");
  if (h < -1 || h > 1 || v < -1 || v > 1) throw BrokenCommand("stick values lie in -1..1");
  StickInput* input = nullptr;
  // The first component that takes stick input gets the values directly, without a touch; zero on
  // both axes lets the stick go instead of holding it at the centre.
  for (const auto& c : object.components())
    if (!input) input = dynamic_cast<StickInput*>(c.get());
  if (!input) throw BrokenCommand(fmt::format("{} is not a joystick", object.path()));
  if (h == 0 && v == 0)
    input->releaseStick();
  else
    input->setStick(h, v);
}

void Session::key(const Words& w) {
  arity(w, 2, 2, "key NAME");
  if (!isKeyName(w[1])) throw BrokenCommand(fmt::format("\"{}\" is not a key name", printable(w[1])));
  // The key stays down through one step and is released after it, with no second step, so a later
  // frame sees the release.
  app().keyboard().press(w[1]);
  step();
  // The step may have stopped the application, so it is tested again here.
  if (app_) app_->keyboard().release(w[1]);
}

void Session::background(const Words& w) {
  arity(w, 2, 2, "background on|off");
  if (w[1] != "on" && w[1] != "off") throw BrokenCommand("background takes on or off");
  app().setInBackground(w[1] == "on");
}

void Session::set(const Words& w) {
  arity(w, 4, 4, "set SEL Type.field VALUE");
  Object& object = select(w[1]);
  auto [component, field] = selectField(object, w[2]);
  if (field->readOnly || !field->assign) throw BrokenCommand(fmt::format("{} is read-only", w[2]));
  json value;
  // The word is tried as JSON first: `5` becomes a number and `true` a boolean, while `hello`
  // fails to parse and is kept as a string.
  try {
    value = parseJsonText(w[3]);
  } catch (const JsonTooDeep& e) {
    throw BrokenCommand(fmt::format("{} takes {}", w[2], e.expected));
  } catch (const DecodeError&) {
    value = w[3];  // a plain word is a string (or a selector for a reference)
  }
  try {
    // The session itself is the DecodeContext, so references in the value resolve through its
    // selectors and asset loading.
    field->assign(component, value, *this);
  } catch (const DecodeError& e) {
    throw BrokenCommand(fmt::format("{} takes {}", w[2], e.expected));
  }
}

std::pair<Component*, const FieldInfo*> Session::selectField(Object& object,
                                                             const std::string& typeAndField) {
  const auto dot = typeAndField.find('.');
  if (dot == std::string::npos) throw BrokenCommand("name the field as Type.field");
  Component& component = selectComponent(object, registry(), typeAndField.substr(0, dot));
  const TypeInfo* own = component.type() ? component.type() : registry().find(typeAndField.substr(0, dot));
  const FieldInfo* field = own->findField(typeAndField.substr(dot + 1));
  if (!field)
    throw BrokenCommand(fmt::format("{} has no field \"{}\"", own->name, typeAndField.substr(dot + 1)));
  return {&component, field};
}

void Session::place(const Words& w) {
  if (w.size() >= 3 && w[2] == "at") {
    arity(w, 4, 7, "place SEL at OTHER [DX DY DZ]");
    // The arity range lets 5 and 6 words through; this refuses a partial offset such as `place A
    // at B 1`.
    if (w.size() != 4 && w.size() != 7) throw BrokenCommand("usage: place SEL at OTHER [DX DY DZ]");
    Object& object = select(w[1]);
    const Vec3 offset = w.size() == 7 ? readVec(w, 4) : Vec3(0);
    // Copies the position once; the object does not follow the other afterwards.
    object.setPosition(select(w[3]).position() + offset);
    return;
  }
  if (w.size() != 5 && w.size() != 8) throw BrokenCommand("usage: place SEL X Y Z [RX RY RZ]");
  Object& object = select(w[1]);
  object.setPosition(readVec(w, 2));
  if (w.size() == 8) object.setEuler(readVec(w, 5));
}

// The caller must have checked that from + 2 is a valid index.
Vec3 Session::readVec(const Words& w, std::size_t from) {
  return {parseFloat(w[from], "X"), parseFloat(w[from + 1], "Y"), parseFloat(w[from + 2], "Z")};
}

void Session::pref(const Words& w) {
  if (w.size() == 2 && w[1] == "wipe") return withStore([](PreferenceStore& s) { s.deleteAll(); });
  arity(w, 4, 4, "pref int|float|string KEY VALUE, or pref wipe");
  const std::string& type = w[1];
  if (type == "int") {
    // Numbers are parsed before the store is reached, so a bad value changes nothing. The key is
    // w[2] here and follows the type, whereas `expect pref` puts the key first.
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

}  // namespace engine::scenario

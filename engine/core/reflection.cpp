/*
 * Turns JSON into typed values and back into inspectable ones, and keeps the tables of component
 * and asset types that drive this. A Registry holds the type descriptions, whose field entries
 * carry functions that call the matching Codec. Decoding runs from a record or event down to plain
 * values; a failure is thrown as a DecodeError with an empty pointer, and each enclosing level
 * puts its own key in front as the exception passes. Decoded events keep a target, a type and an
 * operation name, which fireEvents later resolves to a live component and calls. Types have to be
 * registered before decoding can find them by name.
 */
#include "engine/core/reflection.h"

#include <cmath>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/json_excerpt.h"
#include "engine/core/object.h"

namespace engine {

using nlohmann::json;

// The views point at string literals, so callers may keep them. With no default label, compilers
// can warn when a new kind lacks a case; the final return covers values outside the enumeration.
std::string_view argumentKindName(Argument::Kind kind) {
  switch (kind) {
    case Argument::Kind::none:
      return "no argument";
    case Argument::Kind::integer:
      return "a 32-bit integer";
    case Argument::Kind::number:
      return "a number";
    case Argument::Kind::boolean:
      return "true or false";
    case Argument::Kind::string:
      return "a string";
    case Argument::Kind::object:
      return "an object reference";
    case Argument::Kind::component:
      return "a component reference";
  }
  return "?";
}

// The walk goes from this type up the base chain and stops at the first match, so a derived type's
// field hides a base field of the same name. The result points into a `fields` vector and can
// dangle once another field is added to that type.
const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view operationName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& op : t->operations)
      if (op.name == operationName) return &op;
  return nullptr;
}

// Compares addresses, not names, which works because the registry keeps one TypeInfo per type. A
// type counts as deriving from itself.
bool TypeInfo::derivesFrom(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

void fireEvents(const EventList& events, const std::function<void(const std::string&)>& onError) {
  for (const SceneEvent& event : events) {
    // An event without a target or type is skipped silently; only a missing component is reported.
    if (!event.target || !event.type) continue;
    Component* component = nullptr;
    // Takes the first live component of the event's type. One already marked for destruction is
    // passed over, so a later sibling of the same type can still receive the call.
    for (const auto& c : event.target->components())
      if (!c->destroyPending() && event.type->isInstance(*c)) {
        component = c.get();
        break;
      }
    if (!component) {
      if (onError) onError(event.target->path() + " has no " + event.type->name + " for " + event.operation);
      continue;
    }
    // Looked up on the component's own type, so a derived type's operation wins.
    const TypeInfo* own = component->type() ? component->type() : event.type;
    const OperationInfo* op = own->findOperation(event.operation);
    // The component's own type may be unregistered or have no base link to the event's type, so
    // the type named in the event is the second choice. If neither has the operation, nothing is
    // called.
    if (!op) op = event.type->findOperation(event.operation);
    if (op) op->invoke(*component, event.argument);
  }
}

std::string pointerToken(std::string_view key) {
  // Escapes one character at a time, so a '~' that was just written is not escaped again: "a/b~c"
  // becomes "/a~1b~0c".
  std::string token = "/";
  for (char c : key) {
    if (c == '~')
      token += "~0";
    else if (c == '/')
      token += "~1";
    else
      token += c;
  }
  return token;
}

// Plain values ---------------------------------------------------------------
namespace {

// The pointer starts empty because the value does not know where it sits; callers further out
// prepend their keys or indexes.
[[noreturn]] void fail(const json& j, const std::string& expected) {
  throw DecodeError{"", expected + foundExcerpt(j)};
}

float number(const json& j, const std::string& expected) {
  if (!j.is_number()) fail(j, expected);
  const double value = j.get<double>();
  // Checked as a double before narrowing, since converting an out-of-range double to float is
  // undefined: 1e39 is a finite double but exceeds the float maximum of about 3.4e38.
  if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) fail(j, expected);
  return static_cast<float>(value);
}

}  // namespace

void Codec<std::int32_t>::decode(const json& j, DecodeContext& ctx, std::int32_t& out) {
  const std::string want = expected(ctx.registry());
  // A number written with a fraction or exponent, such as 1.0, is stored as floating point and is
  // refused here even if its value is whole.
  if (j.is_number_integer()) {
    // Unsigned values are compared as 64-bit unsigned. Read as signed, 18446744073709551615 would
    // turn into -1 and pass the range check.
    if (j.is_number_unsigned()) {
      const auto value = j.get<std::uint64_t>();
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) fail(j, want);
      out = static_cast<std::int32_t>(value);
      return;
    }
    const auto value = j.get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
      fail(j, want);
    out = static_cast<std::int32_t>(value);
    return;
  }
  fail(j, want);
}

void Codec<float>::decode(const json& j, DecodeContext& ctx, float& out) {
  out = number(j, expected(ctx.registry()));
}

void Codec<bool>::decode(const json& j, DecodeContext& ctx, bool& out) {
  if (!j.is_boolean()) fail(j, expected(ctx.registry()));
  out = j.get<bool>();
}

void Codec<std::string>::decode(const json& j, DecodeContext& ctx, std::string& out) {
  if (!j.is_string()) fail(j, expected(ctx.registry()));
  out = j.get<std::string>();
}

void Codec<glm::vec2>::decode(const json& j, DecodeContext& ctx, glm::vec2& out) {
  const std::string want = expected(ctx.registry());
  if (!j.is_array() || j.size() != 2) fail(j, want);
  // Both numbers are read before `out` is assigned, so a bad element leaves the old vector in
  // place.
  out = {number(j[0], want), number(j[1], want)};
}

void Codec<glm::vec3>::decode(const json& j, DecodeContext& ctx, glm::vec3& out) {
  const std::string want = expected(ctx.registry());
  if (!j.is_array() || j.size() != 3) fail(j, want);
  out = {number(j[0], want), number(j[1], want), number(j[2], want)};
}

void Codec<Color>::decode(const json& j, DecodeContext& ctx, Color& out) {
  const std::string want = expected(ctx.registry());
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    // Length 7 is "#rrggbb" and 9 is "#rrggbbaa". The size test comes first, so `text[0]` is never
    // read from an empty string.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') fail(j, want);
    unsigned channels[4] = {0, 0, 0, 255};
    // Takes two digits per channel: length 7 gives i = 0..2 and leaves alpha at 255, length 9 also
    // fills alpha. "#ff8000" yields 255, 128, 0, 255, stored as 1, about 0.502, 0 and 1.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
      const std::string pair = text.substr(1 + i * 2, 2);
      // std::stoul alone would accept a sign or leading space, as in "+f", so both characters must
      // be hex digits first.
      if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) fail(j, want);
      channels[i] = static_cast<unsigned>(std::stoul(pair, nullptr, 16));
    }
    out = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    return;
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) fail(j, want);
  // Alpha stays 1 when the array has three numbers. Unlike the vectors, each channel must also lie
  // in 0..1.
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    c[i] = number(j[i], want);
    if (c[i] < 0 || c[i] > 1) fail(j, want);
  }
  out = {c[0], c[1], c[2], c[3]};
}

// References -----------------------------------------------------------------
Object* decodeReference(const json& j, DecodeContext& ctx, const std::string& expected) {
  // JSON null is a valid empty reference and gives nullptr, while a name that resolves to nothing
  // is an error. Callers that need an object must test for nullptr themselves.
  if (j.is_null()) return nullptr;
  if (!j.is_string()) fail(j, expected);
  const std::string reference = j.get<std::string>();
  Object* object = ctx.resolveObject(reference);
  if (!object) throw DecodeError{"", expected + "; nothing is named " + json(reference).dump()};
  return object;
}

void Codec<Object*>::decode(const json& j, DecodeContext& ctx, Object*& out) {
  out = decodeReference(j, ctx, expected(ctx.registry()));
}

// Lets the component codec in the header show a reference as its owning object while Component is
// still an incomplete type there.
Object* objectOf(const Component* component) { return component ? &component->object() : nullptr; }

std::string registeredName(const Registry& registry, std::type_index type) { return registry.nameOf(type); }

// The steps depend on each other: the target is needed to check the component, the type to find
// the operation, and the operation to know the argument's kind. Work happens on a local event, so
// `out` is unchanged if any step throws.
void Codec<SceneEvent>::decode(const json& j, DecodeContext& ctx, SceneEvent& out) {
  const std::string want = expected(ctx.registry());
  if (!j.is_object()) fail(j, want);
  for (const auto& [key, value] : j.items())
    if (key != "target" && key != "component" && key != "operation" && key != "argument")
      throw DecodeError{"/" + key, "no such key in an event (target, component, operation, argument)"};
  // Tests for the key first so that a missing one raises DecodeError with the event's expected
  // shape, not the JSON library's own exception. The returned reference points into `j`.
  auto member = [&](const char* key) -> const json& {
    if (!j.contains(key)) throw DecodeError{"", want + "; \"" + key + "\" is missing"};
    return j.at(key);
  };
  SceneEvent event;
  try {
    event.target = decodeReference(member("target"), ctx, "an object reference (\"/path\" or \"#id\")");
    if (!event.target) throw DecodeError{"", "an object reference (\"/path\" or \"#id\"), found null"};
  } catch (DecodeError& e) {
    // The exception is caught by reference, so the bare `throw` passes on the edited pointer. For
    // the third event of an array, the vector codec then makes it "/2/target".
    e.pointer = "/target" + e.pointer;
    throw;
  }
  const json& typeName = member("component");
  if (!typeName.is_string())
    throw DecodeError{"/component", "a component type name" + foundExcerpt(typeName)};
  event.type = ctx.registry().find(typeName.get<std::string>());
  if (!event.type) throw DecodeError{"/component", "a registered component type" + foundExcerpt(typeName)};
  bool onTarget = false;
  for (const auto& c : event.target->components()) onTarget = onTarget || event.type->isInstance(*c);
  if (!onTarget)
    throw DecodeError{"/component", "a component on " + event.target->path() + foundExcerpt(typeName)};
  const json& opName = member("operation");
  if (!opName.is_string()) throw DecodeError{"/operation", "an operation name" + foundExcerpt(opName)};
  const OperationInfo* op = event.type->findOperation(opName.get<std::string>());
  if (!op) throw DecodeError{"/operation", "an operation of " + event.type->name + foundExcerpt(opName)};
  event.operation = op->name;
  // The kind comes from the operation, not from the JSON, so the member filled below is the one
  // `invoke` reads.
  event.argument.kind = op->argument;
  const bool hasArgument = j.contains("argument");
  if (op->argument == Argument::Kind::none) {
    // Presence alone counts: even "argument": null is refused for an operation that takes none.
    if (hasArgument) throw DecodeError{"/argument", "no argument: " + op->name + " takes none"};
    out = std::move(event);
    return;
  }
  if (!hasArgument)
    throw DecodeError{"", want + "; " + op->name + " takes " + std::string(argumentKindName(op->argument))};
  const json& arg = j.at("argument");
  try {
    switch (op->argument) {
      case Argument::Kind::none:
        break;
      case Argument::Kind::integer:
        Codec<std::int32_t>::decode(arg, ctx, event.argument.integer);
        break;
      case Argument::Kind::number:
        Codec<float>::decode(arg, ctx, event.argument.number);
        break;
      case Argument::Kind::boolean:
        Codec<bool>::decode(arg, ctx, event.argument.boolean);
        break;
      case Argument::Kind::string:
        Codec<std::string>::decode(arg, ctx, event.argument.string);
        break;
      case Argument::Kind::object:
        event.argument.object = decodeReference(arg, ctx, Codec<Object*>::expected(ctx.registry()));
        break;
      case Argument::Kind::component: {
        const std::string wantComponent =
            "a reference to an object with a " + op->componentTypeName + " component";
        Object* object = decodeReference(arg, ctx, wantComponent);
        // A null reference passes through as a null component. A named object must actually carry
        // the wanted component, otherwise the check below throws.
        event.argument.component = object ? op->pickComponent(*object) : nullptr;
        if (object && !event.argument.component)
          throw DecodeError{"", wantComponent + "; " + object->path() + " has none"};
        break;
      }
    }
  } catch (DecodeError& e) {
    e.pointer = "/argument" + e.pointer;
    throw;
  }
  out = std::move(event);
}

FieldValue Codec<SceneEvent>::inspect(const SceneEvent& v) {
  FieldValue value = FieldValue::record();
  value.fields.emplace_back("target", FieldValue::referenceTo(v.target));
  value.fields.emplace_back("component", FieldValue::of(v.type ? v.type->name : ""));
  value.fields.emplace_back("operation", FieldValue::of(v.operation));
  return value;
}

// Records ---------------------------------------------------------------------
void decodeFields(void* owner, const std::vector<FieldInfo>& fields, const json& j, DecodeContext& ctx,
                  const std::string& expected) {
  // Keys absent from the JSON leave their fields as they were. Values go straight into the owner,
  // so fields decoded before a failure keep their new values.
  if (!j.is_object()) fail(j, expected);
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* field = nullptr;
    for (const auto& f : fields)
      if (f.name == key) field = &f;
    // A read-only field is treated like an unknown key, and the list in the message leaves such
    // fields out.
    if (!field || field->readOnly || !field->assign) {
      std::string names;
      for (const auto& f : fields)
        if (!f.readOnly) names += (names.empty() ? "" : ", ") + f.name;
      throw DecodeError{pointerToken(key), "a known field (" + names + ")"};
    }
    try {
      field->assign(owner, value, ctx);
    } catch (DecodeError& e) {
      // Nested records build the path outwards: a bad "b" inside "a" arrives as "/b" and leaves as
      // "/a/b".
      e.pointer = pointerToken(key) + e.pointer;
      throw;
    } catch (const json::exception& e) {
      // A codec that reads the value without checking it first still reports
      // the content's fault rather than ending the game.
      throw DecodeError{pointerToken(key), "a value the field can read (" + cutText(e.what()) + ")"};
    }
  }
}

bool isEmptyReference(const FieldValue& value) {
  // Object and component references inspect as the object they name, asset
  // references as a plain value that is null when empty.
  return value.kind == FieldValue::Kind::reference
             ? value.object == nullptr
             : value.kind == FieldValue::Kind::plain && value.plain.is_null();
}

// Lists fields in registration order, read-only ones included, and calls `inspect` on each without
// a test, so every entry must have it set.
FieldValue inspectFields(const void* owner, const std::vector<FieldInfo>& fields) {
  FieldValue value = FieldValue::record();
  for (const auto& f : fields) value.fields.emplace_back(f.name, f.inspect(owner));
  return value;
}

// Registry --------------------------------------------------------------------
TypeInfo& Registry::insert(std::string name, std::type_index type) {
  // Both keys are checked before anything is stored, so a refused registration leaves the registry
  // unchanged.
  if (byName_.count(name) || byType_.count(type))
    throw std::logic_error("component type registered twice: " + name);
  // A deque keeps references to its elements valid when more are pushed. The maps and the type
  // builders hold on to these entries, which a growing vector would move.
  types_.push_back(TypeInfo{std::move(name), type, nullptr, {}, {}, {}, {}, {}, {}});
  TypeInfo& info = types_.back();
  // Uses `info.name` because `name` has been moved from.
  byName_[info.name] = &info;
  byType_.emplace(type, &info);
  return info;
}

// Asset names live in their own map, so an asset and a component type may share a name.
AssetTypeInfo& Registry::insertAsset(std::string name, std::type_index type) {
  if (assetsByName_.count(name) || assetsByType_.count(type))
    throw std::logic_error("asset type registered twice: " + name);
  assets_.push_back(AssetTypeInfo{std::move(name), {}, {}, {}, {}});
  AssetTypeInfo& info = assets_.back();
  assetsByName_[info.name] = &info;
  assetsByType_.emplace(type, &info);
  return info;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

// Matches the exact type only; base types are not tried.
const TypeInfo* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// typeid on the reference gives the dynamic type, so an unregistered subclass of a registered type
// yields nullptr.
const TypeInfo* Registry::typeOf(const Component& component) const {
  return find(std::type_index(typeid(component)));
}

const AssetTypeInfo* Registry::findAsset(std::string_view name) const {
  auto it = assetsByName_.find(std::string(name));
  return it == assetsByName_.end() ? nullptr : it->second;
}

const AssetTypeInfo* Registry::findAsset(std::type_index type) const {
  auto it = assetsByType_.find(type);
  return it == assetsByType_.end() ? nullptr : it->second;
}

// Falls back to a phrase instead of throwing, as the result goes into messages. Field texts are
// built at registration, so one that refers to a type added later keeps the fallback.
std::string Registry::nameOf(std::type_index type) const {
  if (const TypeInfo* t = find(type)) return t->name;
  if (const AssetTypeInfo* a = findAsset(type)) return a->name;
  return "unregistered type";
}

// Runs in registration order and skips types that have no reset function.
void Registry::resetProcessState() const {
  for (const auto& t : types_)
    if (t.resetProcessState) t.resetProcessState();
}

}  // namespace engine

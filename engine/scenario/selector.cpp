/*
 * Resolves a selector to an object. A path goes straight to the scene; an "@" selector is read
 * left to right with one shared position, first the type and optional index, then a walk through
 * field values that must end at a reference. Malformed text throws, while a search that comes up
 * empty returns nullptr, which selectObject turns into a throw.
 */
#include "engine/scenario/selector.h"

#include <fmt/format.h>

#include <cctype>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/scenario/script.h"

namespace engine::scenario {

namespace {

const TypeInfo& typeNamed(const Registry& registry, std::string_view name) {
  const TypeInfo* type = registry.find(name);
  if (!type) throw BrokenCommand(fmt::format("unknown component type \"{}\"", name));
  return *type;
}

// Components waiting to be destroyed are passed over, so a script stops seeing them before they
// are freed.
Component* componentOfType(const Object& object, const TypeInfo& type) {
  for (const auto& c : object.components())
    if (!c->destroyPending() && type.isInstance(*c)) return c.get();
  return nullptr;
}

// Reads the digits from `at` and leaves `at` just past them. Nine digits at most keeps the number
// within range of the conversion; "#" without a digit throws.
std::size_t readIndex(std::string_view selector, std::size_t& at) {
  const std::size_t start = at;
  while (at < selector.size() && std::isdigit(static_cast<unsigned char>(selector[at]))) ++at;
  if (at == start || at - start > 9)
    throw BrokenCommand(fmt::format("bad index in selector \"{}\"", selector));
  return std::stoul(std::string(selector.substr(start, at - start)));
}

// Reads up to the next ".", "[" or "#" and leaves `at` on that character for the caller to judge.
// In "@Type#1.field" the first call returns "Type" and stops at "#".
std::string readName(std::string_view selector, std::size_t& at) {
  const std::size_t start = at;
  while (at < selector.size() && selector[at] != '.' && selector[at] != '[' && selector[at] != '#') ++at;
  if (at == start) throw BrokenCommand(fmt::format("a name is missing in selector \"{}\"", selector));
  return std::string(selector.substr(start, at - start));
}

}  // namespace

Component& selectComponent(const Object& object, const Registry& registry, std::string_view typeName) {
  const TypeInfo& type = typeNamed(registry, typeName);
  Component* component = componentOfType(object, type);
  if (!component) throw BrokenCommand(fmt::format("{} has no {} component", object.path(), typeName));
  return *component;
}

Object* findObject(const Scene& scene, const Registry& registry, std::string_view selector) {
  if (selector.starts_with("/")) return scene.findByPath(selector);
  if (!selector.starts_with("@"))
    throw BrokenCommand(fmt::format("a selector starts with / or @: \"{}\"", selector));
  std::size_t at = 1;
  const TypeInfo& type = typeNamed(registry, readName(selector, at));
  // Without "#k" the index stays 0, the first match.
  std::size_t nth = 0;
  if (at < selector.size() && selector[at] == '#') {
    ++at;
    nth = readIndex(selector, at);
  }
  Component* component = nullptr;
  std::size_t seen = 0;
  scene.visit([&](Object& o) {
    Component* c = componentOfType(o, type);
    // Counts objects rather than components: one with two matching components is counted once. For
    // "#1" the first match compares 0 and moves seen to 1, and the second match is taken.
    if (c && seen++ == nth) component = c;
    return component != nullptr;
  });
  if (!component) return nullptr;
  if (at == selector.size()) return &component->object();

  // A path of fields, array elements and record members.
  const TypeInfo* own = component->type() ? component->type() : &type;
  if (selector[at] != '.') throw BrokenCommand(fmt::format("expected .field in selector \"{}\"", selector));
  ++at;
  const std::string fieldName = readName(selector, at);
  // Looked up on the component's actual type where it has one, so "@Base.field" can reach a field
  // that only the derived type declares.
  const FieldInfo* field = own->findField(fieldName);
  if (!field) throw BrokenCommand(fmt::format("{} has no field \"{}\"", own->name, fieldName));
  FieldValue value = field->inspect(component);
  while (at < selector.size()) {
    if (selector[at] == '[') {
      ++at;
      const std::size_t index = readIndex(selector, at);
      if (at >= selector.size() || selector[at] != ']')
        throw BrokenCommand(fmt::format("expected ] in selector \"{}\"", selector));
      ++at;
      if (value.kind != FieldValue::Kind::array)
        throw BrokenCommand(
            fmt::format("[{}] used on a field that is not an array in \"{}\"", index, selector));
      // An index past the end finds nothing instead of breaking the script, since array lengths
      // change as the game runs.
      if (index >= value.items.size()) return nullptr;
      // The element lives inside `value`, so it is moved out first; assigning it directly would
      // overwrite the array that holds it.
      FieldValue item = std::move(value.items[index]);
      value = std::move(item);
    } else if (selector[at] == '.') {
      ++at;
      const std::string member = readName(selector, at);
      if (value.kind == FieldValue::Kind::reference) {
        throw BrokenCommand(fmt::format("\"{}\": a reference has no member {}; select its object and a type",
                                        selector, member));
      }
      const FieldValue* sub = value.kind == FieldValue::Kind::record ? value.field(member) : nullptr;
      if (!sub) throw BrokenCommand(fmt::format("no member \"{}\" in selector \"{}\"", member, selector));
      // Copied before the assignment because `sub` points into `value`.
      FieldValue next = *sub;
      value = std::move(next);
    } else {
      throw BrokenCommand(fmt::format("unexpected \"{}\" in selector \"{}\"", selector[at], selector));
    }
  }
  if (value.kind != FieldValue::Kind::reference)
    throw BrokenCommand(fmt::format("\"{}\" does not end at a reference to an object", selector));
  return value.object;
}

Object& selectObject(const Scene& scene, const Registry& registry, std::string_view selector) {
  Object* object = findObject(scene, registry, selector);
  if (!object) throw BrokenCommand(fmt::format("\"{}\" selects nothing", selector));
  return *object;
}

}  // namespace engine::scenario

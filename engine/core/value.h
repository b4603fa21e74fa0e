#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class Object;

struct NamedFieldValue;

// A field's value as scripts and tests see it: plain values as JSON,
// references as the object they name, arrays and records by element.
struct FieldValue {
  enum class Kind { plain, reference, array, record };
  Kind kind = Kind::plain;
  nlohmann::json plain;
  Object* object = nullptr;
  std::vector<FieldValue> items;
  // A record's fields in order. A named struct rather than a pair: a pair
  // holding the type being defined does not compile with every standard library.
  std::vector<NamedFieldValue> fields;

  static FieldValue of(nlohmann::json plain);
  static FieldValue referenceTo(Object* object);
  static FieldValue array();
  static FieldValue record();

  const FieldValue* field(const std::string& name) const;
};

struct NamedFieldValue {
  NamedFieldValue(std::string name, FieldValue value) : name(std::move(name)), value(std::move(value)) {}
  std::string name;
  FieldValue value;
};

inline FieldValue FieldValue::of(nlohmann::json plain) {
  FieldValue v;
  v.plain = std::move(plain);
  return v;
}
inline FieldValue FieldValue::referenceTo(Object* object) {
  FieldValue v;
  v.kind = Kind::reference;
  v.object = object;
  return v;
}
inline FieldValue FieldValue::array() {
  FieldValue v;
  v.kind = Kind::array;
  return v;
}
inline FieldValue FieldValue::record() {
  FieldValue v;
  v.kind = Kind::record;
  return v;
}
inline const FieldValue* FieldValue::field(const std::string& name) const {
  for (const auto& [n, v] : fields)
    if (n == name) return &v;
  return nullptr;
}

// The argument of a scene-callable operation.
struct Argument {
  enum class Kind { none, integer, number, boolean, string, object, component };
  Kind kind = Kind::none;
  std::int32_t integer = 0;
  float number = 0;
  bool boolean = false;
  std::string string;
  Object* object = nullptr;
  Component* component = nullptr;
};

std::string_view argumentKindName(Argument::Kind kind);

}  // namespace engine

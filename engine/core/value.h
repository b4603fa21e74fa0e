#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class Object;

// A field's value as scripts and tests see it: plain values as JSON,
// references as the object they name, arrays and records by element.
struct FieldValue {
  enum class Kind { plain, reference, array, record };
  Kind kind = Kind::plain;
  nlohmann::json plain;
  Object* object = nullptr;
  std::vector<FieldValue> items;
  std::vector<std::pair<std::string, FieldValue>> fields;

  static FieldValue of(nlohmann::json plain) {
    FieldValue v;
    v.plain = std::move(plain);
    return v;
  }
  static FieldValue referenceTo(Object* object) {
    FieldValue v;
    v.kind = Kind::reference;
    v.object = object;
    return v;
  }
  static FieldValue array() {
    FieldValue v;
    v.kind = Kind::array;
    return v;
  }
  static FieldValue record() {
    FieldValue v;
    v.kind = Kind::record;
    return v;
  }

  const FieldValue* field(const std::string& name) const {
    for (const auto& [n, v] : fields)
      if (n == name) return &v;
    return nullptr;
  }
};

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

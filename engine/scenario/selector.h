#pragma once

#include <string>
#include <string_view>

namespace engine {
class Component;
class Object;
class Registry;
class Scene;
struct TypeInfo;
}  // namespace engine

namespace engine::scenario {

// Finds objects for script commands:
//   /A/B/C              names from a scene root
//   @Type, @Type#k      the first (k-th, from 0) object in scene order with a
//                       component of that type (derived types count; inactive
//                       objects count too)
//   @Type.field         the object a reference field of that component holds,
//   @Type.field[k]      the k-th element of an array field,
//   @Type#k.f[k].sub    and so on through arrays and records.
// Throws BrokenCommand for a malformed selector or an unknown type or field;
// returns nullptr when the selector is well formed but finds nothing.
Object* findObject(const Scene& scene, const Registry& registry, std::string_view selector);
// As findObject, but finding nothing is a broken command too.
Object& selectObject(const Scene& scene, const Registry& registry, std::string_view selector);

// The first component on `object` of the registered type `typeName` (derived
// types count); throws BrokenCommand when the type is unknown or absent.
Component& selectComponent(const Object& object, const Registry& registry, std::string_view typeName);

}  // namespace engine::scenario

/*
 * Builds objects and components from parsed JSON in two passes. The first walks the description
 * tree, creates objects, attaches components and notes ids, roots and the place of each fields
 * block; the second decodes those blocks, so a reference may point forward in the file, and then
 * runs the checks. The lists that link the passes are never cleared, so a builder serves a single
 * build.
 */
#include "engine/core/scene_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "engine/core/component.h"
#include "engine/core/json_excerpt.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace engine {

using nlohmann::json;

namespace {

// A description's member, or null when it has none: a reference, never a copy.
const json& builderMember(const json& object, const char* key) {
  static const json none;
  const auto it = object.find(key);
  return it == object.end() ? none : *it;
}

}  // namespace

ObjectBuilder::ObjectBuilder(const Registry& registry, AssetLoader loadAsset, std::string file, Scene& scene)
    : registry_(registry), loadAsset_(std::move(loadAsset)), file_(std::move(file)), scene_(scene) {}

// "#door" is looked up as "door" in ids_; anything else is read as a path from roots_. For a held
// tree roots_ contains just its own root, so a path cannot reach the scene around it.
Object* ObjectBuilder::resolveObject(std::string_view reference) {
  if (reference.starts_with("#")) {
    auto it = ids_.find(std::string(reference.substr(1)));
    return it == ids_.end() ? nullptr : it->second;
  }
  return findByPathAmong(roots_, reference);
}

const Asset* ObjectBuilder::loadAsset(std::string_view path, const AssetTypeInfo& type) {
  return loadAsset_(path, type);
}

void ObjectBuilder::buildScene(const json& document) {
  if (!document.is_object()) fail("", "an object with an \"objects\" array", document);
  for (const auto& [key, value] : document.items())
    if (key != "objects" && key != "name") fail(pointerToken(key), "no such key (objects, name)", value);
  if (document.contains("name") && !document["name"].is_string()) fail("/name", "a string", document["name"]);
  if (!document.contains("objects") || !document["objects"].is_array())
    fail("/objects", "an array of objects", builderMember(document, "objects"));
  const json& objects = document["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i)
    roots_.push_back(&createObject(objects[i], fmt::format("/objects/{}", i), nullptr, false));
  readFieldsAndCheck();
}

Object& ObjectBuilder::buildHeldObject(const json& description, const std::string& pointer, Object* parent,
                                       bool& authoredActive) {
  // A tree left half built is taken away again; held, none of it has run.
  try {
    Object& root = createObject(description, pointer, parent, true);
    // createObject decodes this flag too but does not apply it to a held root, so it is read again
    // here to hand it to the caller.
    authoredActive = read<bool>(description, "active", pointer, true);
    readFieldsAndCheck();
    return root;
  } catch (...) {
    // roots_ is empty when the description was rejected before its object was created; otherwise
    // the root takes its children along.
    if (!roots_.empty()) roots_.front()->destroy();
    throw;
  }
}

void ObjectBuilder::fail(const std::string& pointer, const std::string& expected, const json& value) const {
  throw ContentError(file_, pointer, expected + foundExcerpt(value));
}

void ObjectBuilder::readFieldsAndCheck() {
  for (const PendingFields& pending : pending_) {
    try {
      decodeFields(pending.component, allFields(*pending.type), *pending.fields, *this,
                   "an object of " + pending.type->name + " fields");
    } catch (const DecodeError& e) {
      // e.pointer is relative to the fields block: "/objects/0/components/1/fields" and "/speed"
      // join into the full path of the bad value.
      throw ContentError(file_, pending.pointer + e.pointer, e.expected);
    }
  }
  // Two loops, so checkRequired has passed for every component before the first checkPlaced: a
  // type's check that looks at another component finds the required references filled there too.
  for (const Placed& placed : placed_) checkRequired(placed);
  for (const Placed& placed : placed_) checkPlaced(placed);
}

// Every reference its type requires (in the component's state after its
// fields were read) names something.
void ObjectBuilder::checkRequired(const Placed& placed) {
  for (const FieldInfo& field : allFields(*placed.type)) {
    if (!field.requiredFor || !field.requiredFor(placed.component)) continue;
    if (!isEmptyReference(field.inspect(placed.component))) continue;
    const std::string when = field.requiredWhen.empty() ? "" : ", " + field.requiredWhen;
    throw ContentError(file_, placed.pointer + "/fields" + pointerToken(field.name),
                       fmt::format("{} to be filled: {}'s {} needs it{}", field.name,
                                   placed.component->object().path(), placed.type->name, when));
  }
}

// The checks the component's type and its bases make of a placed component.
void ObjectBuilder::checkPlaced(const Placed& placed) {
  for (const TypeInfo* t = placed.type; t; t = t->base) {
    if (!t->checkPlaced) continue;
    try {
      t->checkPlaced(*placed.component);
    } catch (const DecodeError& e) {
      throw ContentError(file_, placed.pointer + "/fields" + e.pointer, e.expected);
    }
  }
}

// A type's own fields and those of its bases, for decoding.
const std::vector<FieldInfo>& ObjectBuilder::allFields(const TypeInfo& type) {
  // Filled on the first request for a type and then reused, own fields before those of its bases.
  // The reference stays good when the cache grows, because unordered_map does not move its
  // elements on rehash.
  auto [it, inserted] = fieldCache_.try_emplace(&type);
  if (inserted)
    for (const TypeInfo* t = &type; t; t = t->base)
      it->second.insert(it->second.end(), t->fields.begin(), t->fields.end());
  return it->second;
}

template <class T>
T ObjectBuilder::read(const json& object, const char* key, const std::string& pointer, T fallback) {
  // The fallback stands for an absent key only; an explicit null goes to the codec like any other
  // value.
  if (!object.contains(key)) return fallback;
  T value = fallback;
  try {
    Codec<T>::decode(object[key], *this, value);
  } catch (const DecodeError& e) {
    throw ContentError(file_, pointer + "/" + key + e.pointer, e.expected);
  }
  return value;
}

// A held object starts with its own flag off and keeps it so; the caller
// turns it on once the tree is complete.
Object& ObjectBuilder::createObject(const json& j, const std::string& pointer, Object* parent, bool held) {
  static const char* const keys[] = {"name",     "id",       "tag",   "layer",      "active",
                                     "position", "rotation", "scale", "components", "children"};
  if (!j.is_object()) fail(pointer, "an object description", j);
  for (const auto& [key, value] : j.items())
    if (std::find_if(std::begin(keys), std::end(keys), [&name = key](const char* k) { return name == k; }) ==
        std::end(keys))
      fail(pointer + pointerToken(key),
           "no such key (name, id, tag, layer, active, position, rotation, scale, components, children)",
           value);
  // findByPathAmong splits at "/", so an object named "a/b" would be searched for as "b" under "a"
  // and never be found by path. The contains test comes first because the const operator[] needs
  // an existing key.
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty() ||
      j["name"].get<std::string>().find('/') != std::string::npos)
    fail(pointer + "/name", "a non-empty name without \"/\"", builderMember(j, "name"));
  Object& object = scene_.createObject(j["name"].get<std::string>(), parent, !held);
  // Recorded at once, so that buildHeldObject can destroy the root if a later step of this
  // function throws. buildScene records its roots itself, after each tree.
  if (held) roots_.push_back(&object);
  if (j.contains("id")) {
    const std::string id = read<std::string>(j, "id", pointer, "");
    // emplace refuses an id already taken anywhere in the file, since ids_ is shared by the whole
    // build.
    if (id.empty() || !ids_.emplace(id, &object).second)
      fail(pointer + "/id", "an id used once in the file", j["id"]);
  }
  object.setTag(read<std::string>(j, "tag", pointer, "Untagged"));
  const std::int32_t layer = read<std::int32_t>(j, "layer", pointer, 0);
  if (layer < 0 || layer > 31) fail(pointer + "/layer", "a layer from 0 to 31", j["layer"]);
  object.setLayer(layer);
  const bool active = read<bool>(j, "active", pointer, true);
  if (!held) object.setActive(active);
  object.setLocalPosition(read<glm::vec3>(j, "position", pointer, glm::vec3(0)));
  object.setLocalEuler(read<glm::vec3>(j, "rotation", pointer, glm::vec3(0)));
  object.setLocalScale(read<glm::vec3>(j, "scale", pointer, glm::vec3(1)));
  // Components come before children, so pending_ and placed_ list a parent's components ahead of
  // its descendants', and decoding and checks follow that order.
  if (j.contains("components")) {
    const json& components = j["components"];
    if (!components.is_array()) fail(pointer + "/components", "an array of components", components);
    for (std::size_t i = 0; i < components.size(); ++i)
      createComponent(object, components[i], fmt::format("{}/components/{}", pointer, i));
  }
  if (j.contains("children")) {
    const json& children = j["children"];
    if (!children.is_array()) fail(pointer + "/children", "an array of objects", children);
    // Children are not held themselves: each takes its authored flag right away, and under a held
    // root the root's own flag, still off, keeps them inactive in the scene.
    for (std::size_t i = 0; i < children.size(); ++i)
      createObject(children[i], fmt::format("{}/children/{}", pointer, i), &object, false);
  }
  return object;
}

void ObjectBuilder::createComponent(Object& object, const json& j, const std::string& pointer) {
  if (!j.is_object()) fail(pointer, "a component: {\"type\": name, \"fields\": {...}}", j);
  for (const auto& [key, value] : j.items())
    if (key != "type" && key != "enabled" && key != "fields")
      fail(pointer + pointerToken(key), "no such key (type, enabled, fields)", value);
  const json& typeName = builderMember(j, "type");
  const TypeInfo* type = typeName.is_string() ? registry_.find(typeName.get<std::string>()) : nullptr;
  if (!type) fail(pointer + "/type", "a registered component type", typeName);
  if (!type->create) fail(pointer + "/type", "a component type that can be placed in a scene", typeName);
  Component& component = object.attach(type->create());
  component.setEnabled(read<bool>(j, "enabled", pointer, true));
  // Recorded even without a fields block, so a required reference left out altogether is still
  // reported.
  placed_.push_back({&component, type, pointer});
  // Keeps a pointer into the document, not a copy, so the JSON must stay alive and unchanged until
  // readFieldsAndCheck has run.
  if (j.contains("fields")) pending_.push_back({&component, type, &j["fields"], pointer + "/fields"});
}

}  // namespace engine

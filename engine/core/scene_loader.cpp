/*
 * Turns JSON content files into assets, the scene list and detached scenes, stopping at the first
 * problem with an exception. Text passes through readContentJson, and values are then decoded with
 * a DecodeContext that resolves the references they hold. Decoders throw DecodeError with a place
 * relative to the value at hand; the code here catches it and puts the file and the path walked so
 * far in front. A scene is built in passes: objects and components, then fields, then checks.
 * Assets are shared between loads through a cache guarded by a mutex.
 */
#include "engine/core/scene_loader.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/json_excerpt.h"
#include "engine/core/json_text.h"
#include "engine/core/reflection.h"

namespace engine {

using nlohmann::json;

// The message is formatted in the base initializer, which runs before the parameters are moved
// into the members. An empty pointer means the whole document and prints as "/".
ContentError::ContentError(std::string file, std::string pointer, std::string expected)
    : std::runtime_error(fmt::format("{}: {}: expected {}", file, pointer.empty() ? "/" : pointer, expected)),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      expected_(std::move(expected)) {}

// Judges only the text of the path and does not look at the disk. Steps are compared whole, so
// "maps/../a.json" is refused while "maps/a..b.json" passes.
bool isContentPath(const std::string& relativePath) {
  const std::filesystem::path path(relativePath);
  // The root name needs its own test because on Windows "C:a.json" names a drive yet counts as
  // relative.
  if (relativePath.empty() || path.is_absolute() || path.has_root_name()) return false;
  for (const auto& step : path)
    if (step == "..") return false;
  return true;
}

namespace {

// An object's member, or null when it has none: a reference, never a copy.
const json& member(const json& object, const char* key) {
  // This shared null fails the callers' is_string and is_array tests, so a missing key and a wrong
  // type end in the same error. find also returns end() on a json that is not an object.
  static const json none;
  const auto it = object.find(key);
  return it == object.end() ? none : *it;
}

}  // namespace

json readContentJson(const std::filesystem::path& contentDir, const std::string& relativePath) {
  const std::string file = (contentDir / relativePath).string();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file, "", "a readable file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    return parseJsonText(buffer.view());
  } catch (const DecodeError& e) {
    throw ContentError(file, e.pointer, e.expected);
  }
}

// Assets ------------------------------------------------------------------------
namespace {

// Decoding inside an asset file: assets may name other assets, never scene objects.
class AssetContext : public DecodeContext {
 public:
  AssetContext(Assets& assets, const Registry& registry) : assets_(assets), registry_(registry) {}
  Object* resolveObject(std::string_view) override { return nullptr; }
  const Asset* loadAsset(std::string_view path, const AssetTypeInfo& type) override {
    return assets_.load(std::string(path), type);
  }
  const Registry& registry() const override { return registry_; }

 private:
  Assets& assets_;
  const Registry& registry_;
};

}  // namespace

// A bad path or a missing file throws DecodeError, because the fault lies in the file holding the
// reference, whose loader adds its own name and place. Faults inside the asset file throw
// ContentError, which the DecodeError handlers here let through, so an error in a nested asset
// still names the nested file.
const Asset* Assets::load(const std::string& relativePath, const AssetTypeInfo& type) {
  if (!isContentPath(relativePath))
    throw DecodeError{"", "a path inside the content folder" + foundExcerpt(json(relativePath))};
  {
    // The lock covers only the look-up. Decoding below can call load again for a nested asset on
    // the same thread, and a std::mutex must not be locked twice by one thread.
    std::lock_guard lock(mutex_);
    if (auto it = loaded_.find(relativePath); it != loaded_.end()) return it->second.get();
  }
  const std::string file = (contentDir_ / relativePath).string();
  if (!std::filesystem::is_regular_file(contentDir_ / relativePath))
    throw DecodeError{"", "an existing asset file" + foundExcerpt(json(relativePath))};
  const json document = readContentJson(contentDir_, relativePath);
  if (!document.is_object()) throw ContentError(file, "", "an object with \"type\" and \"fields\"");
  for (const auto& [key, value] : document.items())
    if (key != "type" && key != "fields")
      throw ContentError(file, pointerToken(key), "no such key (type, fields)");
  const json& typeName = member(document, "type");
  if (!typeName.is_string() || typeName.get<std::string>() != type.name)
    throw ContentError(file, "/type", "\"" + type.name + "\"" + foundExcerpt(typeName));
  std::unique_ptr<Asset> asset = type.create();
  AssetContext context(*this, registry_);
  try {
    // A missing "fields" is decoded as an empty object, so it goes through the same decoding and
    // check as one written out empty.
    static const json noFields = json::object();
    decodeFields(asset.get(), type.fields, document.contains("fields") ? document["fields"] : noFields,
                 context, "an object of fields");
    if (type.check) type.check(*asset);
  } catch (const DecodeError& e) {
    throw ContentError(file, "/fields" + e.pointer, e.expected);
  }
  // Another thread may have loaded the same file meanwhile. emplace then keeps the entry already
  // there and this copy is dropped, so both callers get the same pointer.
  std::lock_guard lock(mutex_);
  auto [it, inserted] = loaded_.emplace(relativePath, std::move(asset));
  return it->second.get();
}

// Build list ----------------------------------------------------------------------
BuildList BuildList::read(const std::filesystem::path& contentDir) {
  const std::string file = (contentDir / "build.json").string();
  const json document = readContentJson(contentDir, "build.json");
  const json& scenes = member(document, "scenes");
  if (!scenes.is_array())
    throw ContentError(file, "", "an object with a \"scenes\" array of scene file paths");
  if (scenes.empty()) throw ContentError(file, "/scenes", "at least one scene");
  if (scenes.size() > maxScenes)
    throw ContentError(file, "/scenes", fmt::format("at most {} scenes, found {}", maxScenes, scenes.size()));
  BuildList list;
  list.scenes.reserve(scenes.size());
  // Order is kept, since a scene's position in the array is its build index. Only the form of each
  // path is checked, not whether the file exists.
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    if (!scenes[i].is_string() || !isContentPath(scenes[i].get<std::string>()))
      throw ContentError(file, fmt::format("/scenes/{}", i),
                         "a scene file path inside the content folder" + foundExcerpt(scenes[i]));
    list.scenes.push_back(scenes[i].get<std::string>());
  }
  return list;
}

// Scenes --------------------------------------------------------------------------
namespace {

// Fields set aside until every object exists. `fields` points into the parsed document, which must
// stay alive and unchanged until build() is done.
struct PendingFields {
  Component* component;
  const TypeInfo* type;
  const json* fields;
  std::string pointer;
};

// Fills one scene from one document and is itself the context that decoding asks for references.
// Creating the tree records ids_, pending_ and placed_, and the later passes work from those.
// Nothing clears them, so each scene needs its own builder.
class SceneBuilder : public DecodeContext {
 public:
  SceneBuilder(const Registry& registry, Assets& assets, std::string file, Scene& scene)
      : registry_(registry), assets_(assets), file_(std::move(file)), scene_(scene) {}

  // "#door" looks up the object whose "id" is "door"; other text is taken as a path such as
  // "/Hall/Door". Null means nothing matched.
  Object* resolveObject(std::string_view reference) override {
    if (reference.starts_with("#")) {
      auto it = ids_.find(std::string(reference.substr(1)));
      return it == ids_.end() ? nullptr : it->second;
    }
    return scene_.findByPath(reference);
  }
  const Asset* loadAsset(std::string_view path, const AssetTypeInfo& type) override {
    return assets_.load(std::string(path), type);
  }
  const Registry& registry() const override { return registry_; }

  void build(const json& document) {
    if (!document.is_object()) fail("", "an object with an \"objects\" array", document);
    for (const auto& [key, value] : document.items())
      if (key != "objects" && key != "name") fail(pointerToken(key), "no such key (objects, name)", value);
    if (document.contains("name") && !document["name"].is_string())
      fail("/name", "a string", document["name"]);
    // member() supplies the value for the message because the key may be missing, and [] on a
    // const json requires it to exist.
    if (!document.contains("objects") || !document["objects"].is_array())
      fail("/objects", "an array of objects", member(document, "objects"));
    const json& objects = document["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i)
      createObject(objects[i], fmt::format("/objects/{}", i), nullptr);
    // Fields last, when every object and component a reference may name exists.
    for (const PendingFields& pending : pending_) {
      // The full place joins two parts: "/objects/0/components/1/fields" from the pending entry
      // and, say, "/speed" from the decoder.
      try {
        decodeFields(pending.component, allFields(*pending.type), *pending.fields, *this,
                     "an object of " + pending.type->name + " fields");
      } catch (const DecodeError& e) {
        throw ContentError(file_, pending.pointer + e.pointer, e.expected);
      }
    }
    // Both passes wait until the whole scene is decoded and also cover components without
    // "fields". The first finishes for every component before the second starts, so checkPlaced
    // runs only when no required reference is empty.
    for (const Placed& placed : placed_) checkRequired(placed);
    for (const Placed& placed : placed_) checkPlaced(placed);
  }

 private:
  [[noreturn]] void fail(const std::string& pointer, const std::string& expected, const json& value) const {
    throw ContentError(file_, pointer, expected + foundExcerpt(value));
  }

  // A component as placed: its type and where it stands in the file.
  struct Placed {
    Component* component;
    const TypeInfo* type;
    std::string pointer;
  };

  // Every reference its type requires (in the component's state after its
  // fields were read) names something.
  void checkRequired(const Placed& placed) {
    for (const FieldInfo& field : allFields(*placed.type)) {
      // Whether a field is required can depend on the component's decoded values, so the test
      // takes the instance.
      if (!field.requiredFor || !field.requiredFor(placed.component)) continue;
      if (!isEmptyReference(field.inspect(placed.component))) continue;
      const std::string when = field.requiredWhen.empty() ? "" : ", " + field.requiredWhen;
      throw ContentError(file_, placed.pointer + "/fields" + pointerToken(field.name),
                         fmt::format("{} to be filled: {}'s {} needs it{}", field.name,
                                     placed.component->object().path(), placed.type->name, when));
    }
  }

  // The checks the component's type and its bases make of a placed component.
  void checkPlaced(const Placed& placed) {
    // Goes from the placed type up through its bases, so the most derived check runs first.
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
  const std::vector<FieldInfo>& allFields(const TypeInfo& type) {
    // Filled on first use of a type, its own fields before those of its bases. The returned
    // reference survives later insertions, because unordered_map does not move its elements when
    // it rehashes.
    auto [it, inserted] = fieldCache_.try_emplace(&type);
    if (inserted)
      for (const TypeInfo* t = &type; t; t = t->base)
        it->second.insert(it->second.end(), t->fields.begin(), t->fields.end());
    return it->second;
  }

  template <class T>
  T read(const json& object, const char* key, const std::string& pointer, T fallback) {
    // Only a missing key gives the fallback. A key that is present must decode, or the load fails.
    if (!object.contains(key)) return fallback;
    T value = fallback;
    try {
      Codec<T>::decode(object[key], *this, value);
    } catch (const DecodeError& e) {
      throw ContentError(file_, pointer + "/" + key + e.pointer, e.expected);
    }
    return value;
  }

  // Creates the object, then its components, then recurses into its children, so a parent exists
  // before its children. The pointer grows with depth: the second child of the first root is
  // "/objects/0/children/1".
  void createObject(const json& j, const std::string& pointer, Object* parent) {
    static const char* const keys[] = {"name",     "id",       "tag",   "layer",      "active",
                                       "position", "rotation", "scale", "components", "children"};
    if (!j.is_object()) fail(pointer, "an object description", j);
    for (const auto& [key, value] : j.items())
      if (std::find_if(std::begin(keys), std::end(keys),
                       [&name = key](const char* k) { return name == k; }) == std::end(keys))
        fail(pointer + pointerToken(key),
             "no such key (name, id, tag, layer, active, position, rotation, scale, components, children)",
             value);
    // A slash is refused because it separates the names in a path such as "/Hall/Door".
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty() ||
        j["name"].get<std::string>().find('/') != std::string::npos)
      fail(pointer + "/name", "a non-empty name without \"/\"", member(j, "name"));
    Object& object = scene_.createObject(j["name"].get<std::string>(), parent);
    if (j.contains("id")) {
      const std::string id = read<std::string>(j, "id", pointer, "");
      // emplace returns false for an id already taken, so a duplicate is caught at whatever depth
      // the two objects stand.
      if (id.empty() || !ids_.emplace(id, &object).second)
        fail(pointer + "/id", "an id used once in the scene", j["id"]);
    }
    object.setTag(read<std::string>(j, "tag", pointer, "Untagged"));
    const std::int32_t layer = read<std::int32_t>(j, "layer", pointer, 0);
    // A missing layer reads as 0 and passes, so j["layer"] is touched only when the key exists.
    if (layer < 0 || layer > 31) fail(pointer + "/layer", "a layer from 0 to 31", j["layer"]);
    object.setLayer(layer);
    object.setActive(read<bool>(j, "active", pointer, true));
    object.setLocalPosition(read<glm::vec3>(j, "position", pointer, glm::vec3(0)));
    object.setLocalEuler(read<glm::vec3>(j, "rotation", pointer, glm::vec3(0)));
    object.setLocalScale(read<glm::vec3>(j, "scale", pointer, glm::vec3(1)));
    if (j.contains("components")) {
      const json& components = j["components"];
      if (!components.is_array()) fail(pointer + "/components", "an array of components", components);
      for (std::size_t i = 0; i < components.size(); ++i)
        createComponent(object, components[i], fmt::format("{}/components/{}", pointer, i));
    }
    if (j.contains("children")) {
      const json& children = j["children"];
      if (!children.is_array()) fail(pointer + "/children", "an array of objects", children);
      for (std::size_t i = 0; i < children.size(); ++i)
        createObject(children[i], fmt::format("{}/children/{}", pointer, i), &object);
    }
  }

  void createComponent(Object& object, const json& j, const std::string& pointer) {
    if (!j.is_object()) fail(pointer, "a component: {\"type\": name, \"fields\": {...}}", j);
    for (const auto& [key, value] : j.items())
      if (key != "type" && key != "enabled" && key != "fields")
        fail(pointer + pointerToken(key), "no such key (type, enabled, fields)", value);
    const json& typeName = member(j, "type");
    // A type name that is not a string and one that is not registered both give null and share one
    // error.
    const TypeInfo* type = typeName.is_string() ? registry_.find(typeName.get<std::string>()) : nullptr;
    if (!type) fail(pointer + "/type", "a registered component type", typeName);
    if (!type->create) fail(pointer + "/type", "a component type that can be placed in a scene", typeName);
    Component& component = object.attach(type->create());
    component.setEnabled(read<bool>(j, "enabled", pointer, true));
    placed_.push_back({&component, type, pointer});
    // This takes the address of the value inside the document, not of a copy, so it holds until
    // the fields are decoded.
    if (j.contains("fields")) pending_.push_back({&component, type, &j["fields"], pointer + "/fields"});
  }

  const Registry& registry_;
  Assets& assets_;
  std::string file_;
  Scene& scene_;
  std::unordered_map<std::string, Object*> ids_;
  std::vector<PendingFields> pending_;
  std::vector<Placed> placed_;
  std::unordered_map<const TypeInfo*, std::vector<FieldInfo>> fieldCache_;
};

}  // namespace

// `document` lives until build returns, which covers the pointers the builder keeps into it.
std::unique_ptr<Scene> SceneLoader::load(const std::string& relativePath, Scene::Context context,
                                         int buildIndex) const {
  const json document = readContentJson(contentDir_, relativePath);
  return build(document, (contentDir_ / relativePath).string(), context, buildIndex);
}

// `file` is not opened here: it serves error messages and the default scene name, "level1" for
// "scenes/level1.json". If building throws, the unique_ptr frees the partly built scene, and no
// callbacks run.
std::unique_ptr<Scene> SceneLoader::build(const json& document, const std::string& file,
                                          Scene::Context context, int buildIndex) const {
  std::string name = std::filesystem::path(file).stem().string();
  // A name of the wrong type is passed over here because the scene must exist before the builder
  // runs; builder.build() then refuses it.
  if (document.is_object() && document.contains("name") && document["name"].is_string())
    name = document["name"];
  auto scene = std::make_unique<Scene>(context, buildIndex, std::move(name));
  SceneBuilder builder(registry_, assets_, file, *scene);
  builder.build(document);
  return scene;
}

}  // namespace engine

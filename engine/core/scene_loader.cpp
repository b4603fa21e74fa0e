/*
 * Reads JSON content files and turns them into assets, the list of scene paths, or a scene filled
 * in by ObjectBuilder. Asset requests come from the builder or from a field of another asset; both
 * reach the private Assets::load, which answers from loaded_ or reads the file and then stores it.
 * mutex_ guards that map but is free during a read, since decoding can call load again. A
 * DecodeError knows only the place inside a value, so the readers here add the file and rethrow it
 * as ContentError.
 */
#include "engine/core/scene_loader.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/core/component.h"
#include "engine/core/json_excerpt.h"
#include "engine/core/json_text.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_builder.h"

namespace engine {

using nlohmann::json;

// The base class is initialized before the members, so the message is formatted before the strings
// are moved away. An empty pointer prints as "/" while pointer() still returns it empty.
ContentError::ContentError(std::string file, std::string pointer, std::string expected)
    : std::runtime_error(fmt::format("{}: {}: expected {}", file, pointer.empty() ? "/" : pointer, expected)),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      expected_(std::move(expected)) {}

bool isContentPath(const std::string& relativePath) {
  const std::filesystem::path path(relativePath);
  // On Windows "C:x" has a root name without being absolute, so both are tested.
  if (relativePath.empty() || path.is_absolute() || path.has_root_name()) return false;
  // Steps are compared whole: "a/../b" is refused though it stays inside, while "a..b" passes as a
  // plain name.
  for (const auto& step : path)
    if (step == "..") return false;
  return true;
}

namespace {

// An object's member, or null when it has none: a reference, never a copy.
const json& member(const json& object, const char* key) {
  // Static, so the returned reference outlives the call. find also gives end() on a non-object, so
  // a document that is an array or a number yields null here instead of throwing.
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
struct Assets::Reading {
  // Views the path held by the enclosing load call; the chain lives on the stack of the nested
  // loads.
  std::string_view path;
  const Reading* outer;
};

// Decoding inside an asset file: assets may name other assets, never scene objects.
class Assets::Context : public DecodeContext {
 public:
  Context(Assets& assets, const Registry& registry, const Reading& reading)
      : assets_(assets), registry_(registry), reading_(reading) {}
  Object* resolveObject(std::string_view) override { return nullptr; }
  const Asset* loadAsset(std::string_view path, const AssetTypeInfo& type) override {
    return assets_.load(std::string(path), type, &reading_);
  }
  const Registry& registry() const override { return registry_; }

 private:
  Assets& assets_;
  const Registry& registry_;
  const Reading& reading_;
};

const Asset* Assets::load(const std::string& relativePath, const AssetTypeInfo& type, const Reading* outer) {
  if (!isContentPath(relativePath))
    throw DecodeError{"", "a path inside the content folder" + foundExcerpt(json(relativePath))};
  {
    // The lock ends with this block. Holding it through read would deadlock when a field names
    // another asset, as one thread cannot lock a std::mutex twice.
    std::lock_guard lock(mutex_);
    if (auto it = loaded_.find(relativePath); it != loaded_.end()) return it->second.get();
  }
  if (!std::filesystem::is_regular_file(contentDir_ / relativePath))
    throw DecodeError{"", "an existing asset file" + foundExcerpt(json(relativePath))};
  // An asset is loaded only once it is read whole, so one that names itself
  // would be read again and again.
  for (const Reading* r = outer; r; r = r->outer)
    if (r->path == relativePath)
      throw DecodeError{"", "an asset file that does not name itself, directly or through others" +
                                foundExcerpt(json(relativePath))};
  std::unique_ptr<Asset> asset = read(relativePath, type, Reading{relativePath, outer});
  std::lock_guard lock(mutex_);
  // Another thread may have stored the same path during the read. emplace then keeps the first
  // asset and this one is dropped, so pointers already handed out stay valid.
  auto [it, inserted] = loaded_.emplace(relativePath, std::move(asset));
  return it->second.get();
}

std::unique_ptr<Asset> Assets::read(const std::string& relativePath, const AssetTypeInfo& type,
                                    const Reading& reading) {
  const std::string file = (contentDir_ / relativePath).string();
  const json document = readContentJson(contentDir_, relativePath);
  const char* const shape =
      type.readDocument ? "an object with \"type\"" : "an object with \"type\" and \"fields\"";
  if (!document.is_object()) throw ContentError(file, "", shape);
  if (!type.readDocument)
    for (const auto& [key, value] : document.items())
      if (key != "type" && key != "fields")
        throw ContentError(file, pointerToken(key), "no such key (type, fields)");
  const json& typeName = member(document, "type");
  // A missing "type" arrives as null and fails the string test first, so get is not reached with a
  // wrong type.
  if (!typeName.is_string() || typeName.get<std::string>() != type.name)
    throw ContentError(file, "/type", "\"" + type.name + "\"" + foundExcerpt(typeName));
  std::unique_ptr<Asset> asset = type.create();
  Context context(*this, registry_, reading);
  // Such a type decodes the whole document itself, outside the try below, so whatever it throws
  // leaves unchanged.
  if (type.readDocument) {
    type.readDocument(*asset, document, relativePath, file, context);
    return asset;
  }
  try {
    static const json noFields = json::object();
    decodeFields(asset.get(), type.fields, document.contains("fields") ? document["fields"] : noFields,
                 context, "an object of fields");
    if (type.check) type.check(*asset);
  } catch (const DecodeError& e) {
    // An error at "/size" is reported as "/fields/size". A ContentError from a nested asset is not
    // caught here and keeps naming the file that broke.
    throw ContentError(file, "/fields" + e.pointer, e.expected);
  }
  return asset;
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
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    // Only the form of the path is checked, not that the file exists. A bad third entry is
    // reported at "/scenes/2".
    if (!scenes[i].is_string() || !isContentPath(scenes[i].get<std::string>()))
      throw ContentError(file, fmt::format("/scenes/{}", i),
                         "a scene file path inside the content folder" + foundExcerpt(scenes[i]));
    list.scenes.push_back(scenes[i].get<std::string>());
  }
  return list;
}

// Scenes --------------------------------------------------------------------------
std::unique_ptr<Scene> SceneLoader::load(const std::string& relativePath, Scene::Context context,
                                         int buildIndex) const {
  const json document = readContentJson(contentDir_, relativePath);
  return build(document, (contentDir_ / relativePath).string(), context, buildIndex);
}

std::unique_ptr<Scene> SceneLoader::build(const json& document, const std::string& file,
                                          Scene::Context context, int buildIndex) const {
  // "levels/cave.json" gives the name "cave" unless the document has a "name" string.
  std::string name = std::filesystem::path(file).stem().string();
  if (document.is_object() && document.contains("name") && document["name"].is_string())
    name = document["name"];
  auto scene = std::make_unique<Scene>(context, buildIndex, std::move(name));
  ObjectBuilder builder(
      registry_,
      [this](std::string_view path, const AssetTypeInfo& type) {
        return assets_.load(std::string(path), type);
      },
      file, *scene);
  builder.buildScene(document);
  return scene;
}

}  // namespace engine

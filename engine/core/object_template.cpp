/*
 * Turns a template document into a held object tree and makes copies of it in other scenes.
 * Reading keeps the object's JSON and records each asset the builder asks for while the prototype
 * is built. Building runs that JSON through a new ObjectBuilder that takes assets from the record
 * instead of loading them, so a read must have succeeded first. The codec finds templates through
 * the asset type registered at the end.
 */
#include "engine/core/object_template.h"

#include "engine/core/json_excerpt.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_builder.h"
#include "engine/core/scene_loader.h"

namespace engine {

using nlohmann::json;

// Defined here, where Scene is complete: the header only forward-declares it, and destroying the
// unique_ptr<Scene> member needs the full type.
ObjectTemplate::ObjectTemplate() = default;
ObjectTemplate::~ObjectTemplate() = default;

// The tree is built once into the prototype scene, which checks all of it
// and notes every asset it names; a copy reads the same description again.
void ObjectTemplate::read(ObjectTemplate& into, const json& document, const std::string& path,
                          const std::string& file, DecodeContext& assets) {
  for (const auto& [key, value] : document.items())
    if (key != "type" && key != "object")
      throw ContentError(file, pointerToken(key), "no such key (type, object)" + foundExcerpt(value));
  const auto object = document.find("object");
  // The missing-key test comes first so that end() is not dereferenced; a missing object is
  // reported as a found null.
  if (object == document.end() || !object->is_object())
    throw ContentError(file, "/object",
                       "an object description" + foundExcerpt(object == document.end() ? json() : *object));
  into.path_ = path;
  into.file_ = file;
  into.description_ = *object;
  // The scene's context points at into.prototypeTime_, so the template must stay at one address
  // while this scene lives.
  into.prototypeScene_ = std::make_unique<Scene>(
      Scene::Context{&assets.registry(), &into.prototypeTime_, nullptr, nullptr}, -1, path);
  ObjectBuilder builder(
      assets.registry(),
      [&into, &assets](std::string_view assetPath, const AssetTypeInfo& type) {
        const Asset* asset = assets.loadAsset(assetPath, type);
        // A path named twice keeps its first entry, since emplace does not overwrite.
        into.assets_.emplace(std::string(assetPath), asset);
        return asset;
      },
      file, *into.prototypeScene_);
  // Only satisfies the out parameter; the root's authored flag is dropped here, while build passes
  // it to its caller.
  bool active = true;
  into.prototype_ = &builder.buildHeldObject(into.description_, "/object", nullptr, active);
}

Object& ObjectTemplate::build(Scene& scene, Object* parent, bool& authoredActive) const {
  ObjectBuilder builder(
      *scene.context().registry,
      [this](std::string_view assetPath, const AssetTypeInfo&) -> const Asset* {
        // The map's std::less<> lets the string_view be looked up without making a string.
        const auto it = assets_.find(assetPath);
        if (it == assets_.end()) throw DecodeError{"", "an asset the template named when it loaded"};
        return it->second;
      },
      file_, scene);
  return builder.buildHeldObject(description_, "/object", parent, authoredActive);
}

void Codec<const ObjectTemplate*>::decode(const json& j, DecodeContext& ctx, const ObjectTemplate*& out) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  const AssetTypeInfo* type = ctx.registry().findAsset(typeid(ObjectTemplate));
  if (!j.is_string() || !type) throw DecodeError{"", expected(ctx.registry()) + foundExcerpt(j)};
  // The cast gives null for an asset of another type, which the next line turns into an error.
  out = dynamic_cast<const ObjectTemplate*>(ctx.loadAsset(j.get<std::string>(), *type));
  if (!out) throw DecodeError{"", expected(ctx.registry()) + foundExcerpt(j)};
}

void registerObjectTemplates(Registry& registry) {
  registry.addAsset<ObjectTemplate>("ObjectTemplate").document(&ObjectTemplate::read);
}

}  // namespace engine

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace engine {

class Object;
class Scene;

// An object tree kept to be copied into running scenes (Scene::copyTemplate).
// Its file, under the content folder, holds one object in the object format
// of a scene file:
//
//   {"type": "ObjectTemplate", "object": {"name": "Link", "components": [...], "children": [...]}}
//
// It is read and checked in full when it loads, as a scene is; references
// inside it ("/Link/Eye", "#id") name objects of its own tree. The tree stays
// built in a scene of its own that never runs (the prototype), so code may
// look at what every copy will carry.
class ObjectTemplate : public Asset {
 public:
  ObjectTemplate();
  ~ObjectTemplate() override;

  // The content path it was read from ("templates/rope_segment.json").
  const std::string& path() const { return path_; }
  // The template's root as read: inactive, in a scene that never runs.
  const Object& prototype() const { return *prototype_; }

  // Reads a template document; throws ContentError naming the file and the
  // JSON pointer. The assets it names are loaded through `assets`.
  static void read(ObjectTemplate& into, const nlohmann::json& document, const std::string& path,
                   const std::string& file, DecodeContext& assets);
  // A copy of the tree under `parent` in `scene`, every field read, with the
  // root's own active flag off; `authoredActive` receives the root's flag.
  Object& build(Scene& scene, Object* parent, bool& authoredActive) const;

 private:
  std::string path_;
  std::string file_;
  nlohmann::json description_;
  // Every asset the tree names, by path: copies take them from here.
  std::map<std::string, const Asset*, std::less<>> assets_;
  Time prototypeTime_;  // the prototype scene's clock, which never runs
  std::unique_ptr<Scene> prototypeScene_;
  Object* prototype_ = nullptr;
};

// An object template field: a template file's content path, or null.
template <>
struct Codec<const ObjectTemplate*> {
  static std::string expected(const Registry&) { return "the path of an object template file, or null"; }
  static void decode(const nlohmann::json& j, DecodeContext& ctx, const ObjectTemplate*& out);
  static FieldValue inspect(const ObjectTemplate* const& v) {
    return FieldValue::of(v ? nlohmann::json(v->path()) : nlohmann::json());
  }
};

// Registers the ObjectTemplate asset type.
void registerObjectTemplates(Registry& registry);

}  // namespace engine

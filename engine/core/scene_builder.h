#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"

namespace engine {

class Object;
class Scene;

// Builds objects from their JSON descriptions into a scene, checking
// everything: an unknown type, field or key, a value of the wrong type or a
// reference to nothing throws ContentError naming the file and the JSON
// pointer. One builder reads one file: "/A/B" names objects from the roots it
// made and "#id" the ids of that file, so an object template's references
// stay inside its own tree. Fields are read last, once every object and
// component a reference may name exists.
class ObjectBuilder : public DecodeContext {
 public:
  using AssetLoader = std::function<const Asset*(std::string_view path, const AssetTypeInfo& type)>;

  ObjectBuilder(const Registry& registry, AssetLoader loadAsset, std::string file, Scene& scene);

  // A scene document: {"name": ..., "objects": [...]}, each object a scene root.
  void buildScene(const nlohmann::json& document);
  // One object description and its children under `parent`, with every field
  // read and checked. The object's own active flag is left off, so nothing of
  // the tree runs before it is complete; `authoredActive` receives the flag
  // the description gives.
  Object& buildHeldObject(const nlohmann::json& description, const std::string& pointer, Object* parent,
                          bool& authoredActive);

  Object* resolveObject(std::string_view reference) override;
  const Asset* loadAsset(std::string_view path, const AssetTypeInfo& type) override;
  const Registry& registry() const override { return registry_; }

 private:
  struct PendingFields {
    Component* component;
    const TypeInfo* type;
    const nlohmann::json* fields;
    std::string pointer;
  };
  // A component as placed: its type and where it stands in the file.
  struct Placed {
    Component* component;
    const TypeInfo* type;
    std::string pointer;
  };

  [[noreturn]] void fail(const std::string& pointer, const std::string& expected,
                         const nlohmann::json& value) const;
  void readFieldsAndCheck();
  void checkRequired(const Placed& placed);
  void checkPlaced(const Placed& placed);
  const std::vector<FieldInfo>& allFields(const TypeInfo& type);
  template <class T>
  T read(const nlohmann::json& object, const char* key, const std::string& pointer, T fallback);
  Object& createObject(const nlohmann::json& j, const std::string& pointer, Object* parent, bool held);
  void createComponent(Object& object, const nlohmann::json& j, const std::string& pointer);

  const Registry& registry_;
  AssetLoader loadAsset_;
  std::string file_;
  Scene& scene_;
  std::vector<Object*> roots_;
  std::unordered_map<std::string, Object*> ids_;
  std::vector<PendingFields> pending_;
  std::vector<Placed> placed_;
  std::unordered_map<const TypeInfo*, std::vector<FieldInfo>> fieldCache_;
};

}  // namespace engine

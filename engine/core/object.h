#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Component;
class Scene;

// A scene object: name, tag, layer, its own active flag, a place in the
// hierarchy, a transform and components. Objects are created and owned by a
// Scene; destroying one is deferred to the end of the frame.
class Object {
 public:
  Object(Scene& scene, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool hasTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  // Own flag, and whether this object and every parent are active in a live scene.
  bool activeSelf() const { return activeSelf_; }
  bool activeInScene() const { return activeInScene_; }
  void setActive(bool active);

  Scene& scene() const { return *scene_; }
  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  // Moves the object under `parent` (nullptr: a scene root). With
  // keepWorldPose the object stays where it is in the world; otherwise its
  // local transform is kept and it moves with its new parent.
  void setParent(Object* parent, bool keepWorldPose = true);
  Object* child(std::string_view name) const;
  // "/A/B" from the scene root, for messages.
  std::string path() const;

  // Transform.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 position);
  void setLocalRotation(Quat rotation);
  void setLocalScale(Vec3 scale);
  Vec3 localEuler() const { return eulerFromQuat(localRotation_); }
  void setLocalEuler(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 euler() const { return eulerFromQuat(rotation()); }
  void setPosition(Vec3 position);
  void setRotation(Quat rotation);
  void setEuler(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
  void setPose(Vec3 position, Quat rotation);
  // Scale from the root down (ignores rotation shear, as is usual for game scenes).
  Vec3 lossyScale() const;
  glm::mat4 localToWorld() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  // Bumped whenever this object's world pose may have changed (a parent's too),
  // so systems that mirror the pose (physics bodies) can tell.
  std::uint64_t poseVersion() const;

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  Component& attach(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The first component of type T (derived types count) on this object,
  // on it or its children (depth first), or on it or its parents.
  template <class T>
  T* find() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* findInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInScene_) return nullptr;
    if (auto* t = find<T>()) return t;
    for (Object* c : children_)
      if (auto* t = c->findInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* findInParents() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->find<T>()) return t;
    return nullptr;
  }

  // Deferred to the end of the frame, with its children.
  void destroy();
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Scene;
  void updateActiveInScene();
  void activate();
  void deactivate();
  void poseChanged();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInScene_ = false;
  bool destroyPending_ = false;
  bool removed_ = false;  // destroyed callbacks have run; freed at the end of the flush
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  std::uint64_t poseVersion_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

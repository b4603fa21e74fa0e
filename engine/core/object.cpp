/*
 * Keeps a scene object's place in the hierarchy, its transform and its active state consistent
 * with one another. Only the local transform is stored; world values are worked out on request by
 * walking up the parents. The active flag is instead cached and pushed down the subtree when an
 * own flag or a parent changes, with the scene told about each component affected. Pose changes
 * are stamped from a counter the whole scene shares.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace engine {

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Object::~Object() = default;

void Object::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  updateActiveInScene();
}

// Brings the cached "active in the scene" flag of this subtree up to date,
// running the enable and disable callbacks of every object whose state flips.
void Object::updateActiveInScene() {
  // A root takes the scene's live state in place of a parent's, so nothing is active in a scene
  // that is not live.
  const bool parentActive = parent_ ? parent_->activeInScene_ : scene_->live();
  const bool now = activeSelf_ && parentActive;
  // An unchanged state ends the walk here: a child switched off by its own flag keeps its whole
  // subtree inactive when its parent wakes.
  if (now == activeInScene_) return;
  if (now)
    activate();
  else
    deactivate();
}

void Object::activate() {
  // Set before the children are visited, because each child reads this flag to work out its own
  // state.
  activeInScene_ = true;
  // Index loops: a callback may add components or children.
  for (std::size_t i = 0; i < components_.size(); ++i) scene_->componentBecameActive(*components_[i]);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInScene();
}

void Object::deactivate() {
  activeInScene_ = false;
  for (std::size_t i = 0; i < components_.size(); ++i) scene_->componentBecameInactive(*components_[i]);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInScene();
}

void Object::setParent(Object* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) return;  // a parent cycle would orphan the subtree
  // The world pose must be read while the old parent is still linked.
  const Vec3 worldPosition = position();
  const Quat worldRotation = rotation();
  const Vec3 worldScale = lossyScale();
  scene_->detachFromHierarchy(*this);
  parent_ = parent;
  if (parent)
    parent->children_.push_back(this);
  else
    scene_->roots_.push_back(this);
  if (keepWorldPose) {
    const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1);
    // A world scale of 6 under a parent scaled by 2 becomes a local 3. A zero parent scale cannot
    // be divided by, so the world scale is kept as the local one.
    for (int axis = 0; axis < 3; ++axis)
      localScale_[axis] = parentScale[axis] != 0 ? worldScale[axis] / parentScale[axis] : worldScale[axis];
    setPose(worldPosition, worldRotation);
  }
  // Needed even without keepWorldPose: the local values stay the same, but the world pose follows
  // the new parent.
  poseChanged();
  updateActiveInScene();
}

Object* Object::child(std::string_view name) const {
  for (Object* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

std::string Object::path() const {
  std::string result;
  for (const Object* o = this; o; o = o->parent_) result.insert(0, "/" + o->name_);
  return result;
}

void Object::setLocalPosition(Vec3 position) {
  localPosition_ = position;
  poseChanged();
}

void Object::setLocalRotation(Quat rotation) {
  localRotation_ = glm::normalize(rotation);
  poseChanged();
}

void Object::setLocalScale(Vec3 scale) {
  localScale_ = scale;
  poseChanged();
}

glm::mat4 Object::localToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
  local = glm::scale(local, localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 Object::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

Vec3 Object::transformPoint(Vec3 local) const { return Vec3(localToWorld() * glm::vec4(local, 1)); }

Quat Object::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

Vec3 Object::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Object::setPosition(Vec3 position) {
  setLocalPosition(parent_ ? Vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(position, 1)) : position);
}

void Object::setRotation(Quat rotation) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

void Object::setPose(Vec3 position, Quat rotation) {
  setPosition(position);
  setRotation(rotation);
}

// The newest stamp among this object and its parents. With the object at 5 and its parent at 3,
// moving the parent when the counter stands at 8 stamps it 9, and the object then reports 9.
std::uint64_t Object::poseVersion() const {
  std::uint64_t version = poseVersion_;
  for (const Object* p = parent_; p; p = p->parent_) version = std::max(version, p->poseVersion_);
  return version;
}

void Object::poseChanged() { poseVersion_ = ++scene_->poseCounter_; }

Component& Object::attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  // The owner is set first, so the scene and the component's callbacks can already reach the
  // object.
  ref.object_ = this;
  components_.push_back(std::move(component));
  scene_->registerComponent(ref);
  if (activeInScene_) scene_->componentBecameActive(ref);
  return ref;
}

void Object::destroy() { scene_->queueDestroy(*this); }

}  // namespace engine

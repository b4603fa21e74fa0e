/*
 * Owns a scene's objects and raises their components' callbacks from first activation to
 * destruction. Activation queues a component for its first frame, runFirstFrames marks it started,
 * and the step functions then walk components_ in registration order, passing over entries not
 * started or not active. Destroy requests only join two queues; flushDestroys drains them, raises
 * the callbacks and releases memory last, so pointers held by a running step stay valid until
 * then.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/reflection.h"

namespace engine {

Scene::Scene(Context context, int buildIndex, std::string name)
    : context_(context),
      buildIndex_(buildIndex),
      name_(std::move(name)),
      sequences_(*context.time, context.log),
      schedules_(*context.time, context.log) {}

Scene::~Scene() {
  // No callbacks: sequences go first, their frames may refer to components.
  sequences_.stopAll();
  // The destructor body runs before the members are freed, so observers can still read the objects
  // here. Observers already told by unload have left the list and are not told again.
  notifyEnding();
}

void Scene::addObserver(SceneObserver& observer) {
  if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
    observers_.push_back(&observer);
}

void Scene::removeObserver(SceneObserver& observer) { std::erase(observers_, &observer); }

void Scene::notifyEnding() {
  std::vector<SceneObserver*> observers;
  observers.swap(observers_);
  for (SceneObserver* observer : observers) observer->sceneEnding(*this);
}

Object& Scene::createObject(std::string name, Object* parent, bool active) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object& object = *objects_.back();
  object.activeSelf_ = active;
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(&object);
  } else {
    roots_.push_back(&object);
  }
  object.poseChanged();
  object.updateActiveInScene();
  return object;
}

Object& Scene::copyTemplate(const ObjectTemplate& source, Object* parent, Vec3 position, Quat rotation) {
  if (parent && &parent->scene() != this)
    throw std::invalid_argument("a template copy's parent is in another scene");
  bool authoredActive = true;
  Object& root = source.build(*this, parent, authoredActive);
  root.setPose(position, rotation);
  // Activation comes last, so the callbacks it sets off already find the copy at its final pose.
  root.setActive(authoredActive);
  return root;
}

// Walks one level per name. For "/A/B", at 1 the slash at 2 ends "A"; at 3 no slash is left, so
// end becomes the length 4 and "B" is compared; at 5 the loop stops. The first sibling that
// matches is taken without backtracking: with two roots called A, a B under the second is not
// found.
Object* findByPathAmong(const std::vector<Object*>& roots, std::string_view path) {
  if (path.empty() || path.front() != '/') return nullptr;
  const std::vector<Object*>* level = &roots;
  Object* found = nullptr;
  std::size_t at = 1;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view name = path.substr(at, end - at);
    found = nullptr;
    for (Object* o : *level)
      if (o->name() == name) {
        found = o;
        break;
      }
    if (!found) return nullptr;
    level = &found->children();
    at = end + 1;
  }
  return found;
}

Object* Scene::findByPath(std::string_view path) const { return findByPathAmong(roots_, path); }

// Depth first, parents before children, siblings in order, walking the
// hierarchy in place: look-ups run every frame and allocate nothing.
Object* Scene::visit(const std::function<bool(Object&)>& fn) const {
  for (Object* root : roots_)
    if (Object* found = visitSubtree(*root, fn)) return found;
  return nullptr;
}

// Lifts the deeper object to the depth of the other, then both together until they share a parent,
// whose child order decides. For /R/A/X against /R/B, depths 2 and 1, X is lifted to A, and A
// standing before B under R gives true. An object does not come before itself.
bool Scene::comesBefore(const Object& a, const Object& b) const {
  const auto depthOf = [](const Object* o) {
    int depth = 0;
    for (; o->parent(); o = o->parent()) ++depth;
    return depth;
  };
  const Object* x = &a;
  const Object* y = &b;
  int dx = depthOf(x), dy = depthOf(y);
  for (; dx > dy; --dx)
    if ((x = x->parent()) == y) return false;  // b is an ancestor of a
  for (; dy > dx; --dy)
    if ((y = y->parent()) == x) return true;  // a is an ancestor of b
  if (x == y) return false;
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  for (const Object* sibling : x->parent() ? x->parent()->children() : roots_) {
    if (sibling == x) return true;
    if (sibling == y) return false;
  }
  return false;
}

Object* Scene::visitSubtree(Object& object, const std::function<bool(Object&)>& fn) {
  if (fn(object)) return &object;
  for (Object* child : object.children_)
    if (Object* found = visitSubtree(*child, fn)) return found;
  return nullptr;
}

Object* Scene::findByTag(std::string_view tag) const {
  return visit([&](Object& o) { return o.activeInScene() && o.hasTag(tag); });
}

std::vector<Object*> Scene::findAllByTag(std::string_view tag) const {
  std::vector<Object*> all;
  visit([&](Object& o) {
    if (o.activeInScene() && o.hasTag(tag)) all.push_back(&o);
    return false;
  });
  return all;
}

void Scene::registerComponent(Component& component) {
  component.type_ = context_.registry ? context_.registry->typeOf(component) : nullptr;
  components_.push_back(&component);
}

// Created once, the first time its object is active in the scene; enabled on
// every activation while the component is enabled; its first frame is queued.
void Scene::componentBecameActive(Component& c) {
  if (c.destroyPending_) return;
  if (!c.created_) {
    // Set before the call, so an activation nested inside the created callback cannot raise it a
    // second time.
    c.created_ = true;
    ComponentEvents::created(c);
  }
  // The created callback may have switched the component or its object off.
  if (!c.isActive()) return;
  ComponentEvents::enabled(c);
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
}

void Scene::componentBecameInactive(Component& c) {
  if (c.destroyPending_) return;  // a component destroyed on its own heard its disabled call then
  if (c.created_ && c.enabled_) ComponentEvents::disabled(c);
  sequences_.stopOwnedBy(c);
}

void Scene::start() {
  live_ = true;
  // Indexed, because callbacks may create roots: the vector can reallocate, and roots appended
  // meanwhile are reached too.
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->updateActiveInScene();
}

// Components activated by a first-frame callback land in the emptied startQueue_ and get their
// turn in another round of the same call. flushDestroys must not run from inside the loop: forget
// clears startQueue_ but not startBatch_.
void Scene::runFirstFrames() {
  while (!startQueue_.empty()) {
    std::swap(startQueue_, startBatch_);
    for (Component* c : startBatch_) {
      c->startQueued_ = false;
      if (c->started_ || !c->isActive()) continue;
      c->started_ = true;
      ComponentEvents::firstFrame(*c);
    }
    startBatch_.clear();
  }
}

// Components added during a step are appended and skipped until their first frame.
void Scene::runFixedStep() {
  // Callbacks may append to components_, which an index survives and an iterator would not.
  // Entries are erased in flushDestroys, so none shifts during the walk.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && c->isActive()) ComponentEvents::fixedStep(*c);
  }
}

void Scene::runFrame() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && c->isActive()) ComponentEvents::frame(*c);
  }
}

void Scene::runSequencesAndSchedules() {
  sequences_.resumeAfterFrame();
  schedules_.runDue();
}

void Scene::runLateFrame() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && c->isActive()) ComponentEvents::lateFrame(*c);
  }
}

void Scene::notifyQuit() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->created_ && !c->destroyPending_ && c->object().activeInScene())
      ComponentEvents::applicationQuit(*c);
  }
}

void Scene::notifyBackground(bool inBackground) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->created_ && !c->destroyPending_ && c->object().activeInScene())
      ComponentEvents::applicationBackground(*c, inBackground);
  }
}

void Scene::queueDestroy(Object& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueue_.push_back(&object);
}

void Scene::queueDestroy(Component& component) {
  // Unlike an object, the component is not flagged here: flushDestroys takes destroyPending_ as a
  // sign that it was already dealt with, and would skip it. A component queued twice is therefore
  // caught there.
  if (component.destroyPending_) return;
  componentDestroyQueue_.push_back(&component);
}

void Scene::detachFromHierarchy(Object& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  std::erase(siblings, &object);
  object.parent_ = nullptr;
}

void Scene::forget(Component& c) {
  for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->componentRemoved(c);
  sequences_.stopOwnedBy(c);
  schedules_.cancelOwnedBy(c);
  std::erase(startQueue_, &c);
}

// Disabled callbacks for the whole subtree first, then destroyed callbacks,
// then the memory goes.
void Scene::destroyNow(Object& object) {
  // Has to precede the flags below, since componentBecameInactive ignores a flagged component and
  // its disabled callback would be lost.
  if (object.activeInScene_) object.deactivate();
  std::vector<Object*> subtree;
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->destroyPending_ = true;
    o->removed_ = true;
    subtree.push_back(o);
    // Pushed in reverse, so children A and B come off the stack as A, B, and subtree lists parents
    // first and siblings in order.
    stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
  }
  // The whole subtree is flagged before the first destroyed callback, so no callback can enable or
  // queue one of these components again.
  for (Object* o : subtree)
    for (auto& c : o->components_) c->destroyPending_ = true;
  for (Object* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.created_ && !c.destroyedCalled_) ComponentEvents::destroyed(c);
      c.destroyedCalled_ = true;
      forget(c);
    }
  for (Object* o : subtree)
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->objectRemoved(*o);
  detachFromHierarchy(object);
}

void Scene::flushDestroys() {
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
  // Destroyed callbacks may destroy more; loop until nothing is queued.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> components;
    components.swap(componentDestroyQueue_);
    for (Component* c : components) {
      if (c->destroyPending_) continue;  // its object went first
      const bool wasActive = c->isActive();
      c->destroyPending_ = true;
      if (wasActive && c->created_) ComponentEvents::disabled(*c);
      if (c->created_) ComponentEvents::destroyed(*c);
      c->destroyedCalled_ = true;
      forget(*c);
    }
    std::vector<Object*> objects;
    objects.swap(destroyQueue_);
    // destroyPending_ was set when the object was queued, so removed_ is what tells that it
    // already went with a queued ancestor.
    for (Object* o : objects)
      if (!o->removed_) destroyNow(*o);
  }
  // Order matters: these raw pointers are read through, so they are dropped while the components
  // still exist. Flagged components are freed next, flagged objects last.
  std::erase_if(components_, [](Component* c) { return c->destroyPending_; });
  for (auto& object : objects_)
    std::erase_if(object->components_, [](const auto& c) { return c->destroyPending_; });
  std::erase_if(objects_, [](const auto& o) { return o->destroyPending_; });
}

// Follows the order of destroyNow, disabled callbacks before destroyed ones, but frees nothing:
// the objects live until the Scene is destroyed. Observers get one sceneEnding instead of a notice
// per component and object.
void Scene::unload() {
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i]->activeInScene_) roots_[i]->deactivate();
  for (Component* c : components_) c->destroyPending_ = true;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->created_ && !c->destroyedCalled_) ComponentEvents::destroyed(*c);
    c->destroyedCalled_ = true;
  }
  sequences_.stopAll();
  live_ = false;
  notifyEnding();
}

}  // namespace engine

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/schedule_runner.h"
#include "engine/core/sequence_runner.h"
#include "engine/core/time.h"

namespace engine {

class Application;
class Camera;
class Component;
class Log;
class ObjectTemplate;
class PhysicsWorld;
class Registry;

// Told when things leave a scene, so services that keep pointers to objects
// or components (outside the scene's own runners) can drop them before the
// memory goes. Calls come while the object or component is still readable.
class SceneObserver {
 public:
  virtual ~SceneObserver() = default;
  // Once for every object of a destroyed subtree, after its destroyed callbacks.
  virtual void objectRemoved(Object&) {}
  // A component destroyed on its own or with its object.
  virtual void componentRemoved(Component&) {}
  // The scene unloads or is freed: every pointer into it is about to dangle.
  // The observer is dropped afterwards and need not remove itself.
  virtual void sceneEnding(Scene&) {}
};

// The object that "/A/B/C" names: names from one of `roots` down through
// the children; nullptr when none matches or the path does not start with /.
Object* findByPathAmong(const std::vector<Object*>& roots, std::string_view path);

// The objects of one loaded scene and their components. A scene is built
// detached (no callbacks run), then goes live with start(): from then on the
// engine's frame loop drives its components through the run* steps.
class Scene {
 public:
  struct Context {
    const Registry* registry = nullptr;
    const Time* time = nullptr;
    Log* log = nullptr;
    Application* app = nullptr;
  };

  explicit Scene(Context context, int buildIndex = -1, std::string name = {});
  ~Scene();  // frees everything without callbacks
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  const Context& context() const { return context_; }
  bool live() const { return live_; }

  // With `active` false the object's own flag starts off, so attaching
  // components and children to it runs no callback until it is turned on.
  Object& createObject(std::string name, Object* parent = nullptr, bool active = true);
  // A copy of an object template under `parent` (nullptr: a scene root) at a
  // world pose: its objects, components with their fields as authored, and
  // references inside it pointing into the copy. Each component then hears
  // its callbacks as any object added to this scene does: created and
  // enabled at once when the copy is active in a live scene (otherwise when
  // it becomes so), its first frame at the next frame's start.
  Object& copyTemplate(const ObjectTemplate& source, Object* parent, Vec3 position, Quat rotation);
  const std::vector<Object*>& roots() const { return roots_; }

  // Look-ups. Scene order is depth first through the hierarchy.
  // "/A/B/C": names from a scene root down.
  Object* findByPath(std::string_view path) const;
  // The first object active in the scene with this tag.
  Object* findByTag(std::string_view tag) const;
  std::vector<Object*> findAllByTag(std::string_view tag) const;
  template <class T>
  T* findFirst(bool includeInactive = false) const {
    T* found = nullptr;
    visit([&](Object& o) {
      if (!includeInactive && !o.activeInScene()) return false;
      found = o.find<T>();
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const {
    std::vector<T*> all;
    visit([&](Object& o) {
      if (!includeInactive && !o.activeInScene()) return false;
      for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) all.push_back(t);
      return false;
    });
    return all;
  }
  // Visits objects in scene order until `fn` returns true; returns that object.
  // `fn` must not add, remove or move objects in the hierarchy.
  Object* visit(const std::function<bool(Object&)>& fn) const;
  // Whether `a` comes before `b` in scene order (a parent before its children).
  bool comesBefore(const Object& a, const Object& b) const;

  // The cameras active in the scene, in no particular order: each camera
  // adds itself when it becomes active and leaves when it stops being so,
  // so finding the main camera (mainCamera) looks at a few cameras instead
  // of walking the scene.
  const std::vector<const Camera*>& activeCameras() const { return activeCameras_; }

  // Lifecycle, driven by the frame loop.
  void attach(Application& app) { context_.app = &app; }
  // The physics world of this scene; set before start() when the scene has one.
  void attachPhysics(PhysicsWorld* world) { physics_ = world; }
  PhysicsWorld* physics() const { return physics_; }
  void start();
  void runFirstFrames();
  void runFixedStep();
  void resumeAfterFixedStep() { sequences_.resumeAfterFixedStep(); }
  void runFrame();
  void runSequencesAndSchedules();
  void runLateFrame();
  void flushDestroys();
  void notifyQuit();
  void notifyBackground(bool inBackground);
  // Destroyed callbacks for every object: the scene is being unloaded.
  void unload();

  // Observers are told in the order they were added; adding one twice is a no-op.
  void addObserver(SceneObserver& observer);
  void removeObserver(SceneObserver& observer);

  SequenceRunner& sequences() { return sequences_; }
  ScheduleRunner& schedules() { return schedules_; }
  std::size_t objectCount() const { return objects_.size(); }

 private:
  friend class Object;
  friend class Component;
  friend class Camera;

  static Object* visitSubtree(Object& object, const std::function<bool(Object&)>& fn);
  void registerComponent(Component& component);
  void componentBecameActive(Component& component);
  void componentBecameInactive(Component& component);
  void queueDestroy(Object& object);
  void queueDestroy(Component& component);
  void destroyNow(Object& object);
  void forget(Component& component);
  void detachFromHierarchy(Object& object);
  void notifyEnding();

  Context context_;
  PhysicsWorld* physics_ = nullptr;
  int buildIndex_;
  std::string name_;
  bool live_ = false;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> roots_;
  std::vector<const Camera*> activeCameras_;
  std::vector<Component*> components_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> startBatch_;
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  SequenceRunner sequences_;
  ScheduleRunner schedules_;
  std::uint64_t poseCounter_ = 0;
  std::vector<SceneObserver*> observers_;
};

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/sequence.h"

namespace engine {

class Application;
class Collider;
struct Collision;
class Object;
class Scene;
struct Time;
struct TypeInfo;

// Base of every behaviour attached to an object. The engine calls the
// callbacks in the order of the frame (see engine/runtime/frame_loop.cpp);
// only enabled components on objects active in the scene get per-frame,
// fixed-step and trigger calls.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Scene& scene() const;
  // The running application; components only run inside one.
  Application& app() const;
  const Time& time() const;
  const TypeInfo* type() const { return type_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and on an object active in the scene.
  bool isActive() const;
  bool destroyPending() const { return destroyPending_; }

  // Starts a timed sequence owned by this component. It runs at once up to its
  // first wait, and ends when this component is destroyed or its object is
  // deactivated.
  void startSequence(Sequence sequence);
  void stopSequences();
  // Calls a registered operation of this component by name after `delay`
  // seconds of game time, once or then every `interval` seconds.
  void scheduleOnce(std::string_view operation, float delay);
  void scheduleRepeating(std::string_view operation, float delay, float interval);
  void cancelSchedule(std::string_view operation);
  bool isScheduled(std::string_view operation) const;

  // Deferred to the end of the frame.
  void destroy();

 protected:
  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onFirstFrame() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onFixedStep() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerLeave(Collider&) {}
  // A contact with another body began, with the impulse it took.
  virtual void onCollision(const Collision&) {}
  virtual void onDisabled() {}
  virtual void onDestroyed() {}
  virtual void onApplicationQuit() {}
  virtual void onApplicationBackground(bool /*inBackground*/) {}

 private:
  friend class Object;
  friend class Scene;
  friend class ComponentEvents;

  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyPending_ = false;
  bool destroyedCalled_ = false;
};

// The engine's side door to the protected callbacks: the scene and the
// physics world deliver events through it.
class ComponentEvents {
 public:
  static void created(Component& c) { c.onCreated(); }
  static void enabled(Component& c) { c.onEnabled(); }
  static void firstFrame(Component& c) { c.onFirstFrame(); }
  static void frame(Component& c) { c.onFrame(); }
  static void lateFrame(Component& c) { c.onLateFrame(); }
  static void fixedStep(Component& c) { c.onFixedStep(); }
  static void triggerEnter(Component& c, Collider& other) { c.onTriggerEnter(other); }
  static void triggerStay(Component& c, Collider& other) { c.onTriggerStay(other); }
  static void triggerLeave(Component& c, Collider& other) { c.onTriggerLeave(other); }
  static void collision(Component& c, const Collision& collision) { c.onCollision(collision); }
  static void disabled(Component& c) { c.onDisabled(); }
  static void destroyed(Component& c) { c.onDestroyed(); }
  static void applicationQuit(Component& c) { c.onApplicationQuit(); }
  static void applicationBackground(Component& c, bool inBackground) {
    c.onApplicationBackground(inBackground);
  }
};

}  // namespace engine

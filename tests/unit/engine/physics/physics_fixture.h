#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/collision.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel.h"

namespace physicstest {

using namespace engine;

// Records what the physics world tells the components of its object:
// trigger events as "<event> <other object's name>", collisions in full.
class Listener : public Component {
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  // Runs after an event ("enter", "stay", "leave", "collision") is recorded,
  // so a test can act from inside a callback.
  std::function<void(Listener&, const std::string& event)> hook;

  int count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event;
    return n;
  }

 protected:
  void onTriggerEnter(Collider& other) override { note("enter", other); }
  void onTriggerStay(Collider& other) override { note("stay", other); }
  void onTriggerLeave(Collider& other) override { note("leave", other); }
  void onCollision(const Collision& collision) override {
    collisions.push_back(collision);
    runHook("collision");
  }

 private:
  void note(const std::string& event, Collider& other) {
    events.push_back(event + " " + other.object().name());
    runHook(event);
  }
  void runHook(const std::string& event) {
    if (hook) {
      auto run = hook;  // the hook may replace itself
      run(*this, event);
    }
  }
};

// A live scene with a physics world, stepped the way the frame loop steps
// it: fixed-step callbacks, then the physics step.
class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  PhysicsTest() {
    registerPhysicsTypes(registry);
    log.setConsoleLevel(LogLevel::error);
    scene.attachPhysics(&world);
  }

  Object& object(const std::string& name, Vec3 position, Object* parent = nullptr) {
    Object& o = scene.createObject(name, parent);
    o.setPosition(position);
    return o;
  }
  Collider& box(Object& o, Vec3 size) {
    auto& c = o.addComponent<Collider>();
    c.shape = Collider::box;
    c.size = size;
    return c;
  }
  RigidBody& body(Object& o, float mass = 1) {
    auto& b = o.addComponent<RigidBody>();
    b.mass = mass;
    return b;
  }
  // A static slab whose top face is at y = 0.
  Object& ground(const std::string& name = "Ground", float size = 100) {
    Object& o = object(name, Vec3(0, -0.5f, 0));
    box(o, Vec3(size, 1, size));
    return o;
  }
  Object& dynamicBox(const std::string& name, Vec3 position, Vec3 size = Vec3(1), float mass = 1) {
    Object& o = object(name, position);
    box(o, size);
    body(o, mass);
    return o;
  }
  // A trigger box, static unless put under a body.
  Object& zone(const std::string& name, Vec3 position, Vec3 size, Object* parent = nullptr) {
    Object& o = object(name, position, parent);
    box(o, size).isTrigger = true;
    return o;
  }
  Listener& listen(Object& o) { return o.addComponent<Listener>(); }

  void start() {
    scene.start();
    scene.runFirstFrames();
  }
  void step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++time.fixedStepCount;
      time.time += kStep;
      time.frameTime = kStep;
      scene.runFirstFrames();
      scene.runFixedStep();
      world.step(kStep);
      scene.resumeAfterFixedStep();
    }
  }
  void run(float seconds) { step(static_cast<int>(std::lround(seconds / kStep))); }

  int logLines(LogLevel level) const {
    int n = 0;
    for (const auto& line : log.lines()) n += line.level == level;
    return n;
  }

  Registry registry;
  Time time;
  Log log;
  PhysicsWorld world{&log};  // outlives the scene, whose end frees its components
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
};

}  // namespace physicstest

#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel.h"
#include "kits/vehicle/damage_handler.h"
#include "kits/vehicle/foot_controller.h"
#include "kits/vehicle/fuel_module.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/transmission.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_engine.h"
#include "kits/vehicle/vehicle_switcher.h"
#include "kits/vehicle/vehicle_types.h"

namespace vehicletest {

using namespace engine;
using namespace kits;

// The parts of one vehicle built by VehicleTest.
struct Vehicle {
  Object* root = nullptr;
  RigidBody* body = nullptr;  // only with a body
  VehicleController* controller = nullptr;
  VehicleEngine* engine = nullptr;
  Transmission* transmission = nullptr;
  FuelModule* fuel = nullptr;
  DamageHandler* damage = nullptr;
  Wheel* wheels[4] = {};  // front left, front right, rear left, rear right
};

// A live scene with a physics world, built in code and driven one 0.02 s
// frame at a time, each frame with one fixed step and its physics step.
class VehicleTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  VehicleTest() {
    registerPhysicsTypes(registry);
    registerVehicleTypes(registry);
    log.setConsoleLevel(LogLevel::error);
    scene.attachPhysics(&world);
  }
  // Destroyed callbacks take the bodies out of the world before either goes.
  ~VehicleTest() override {
    if (scene.live()) scene.unload();
  }

  // The scene goes live at the first frame, so tests build it first.
  void frames(int count) {
    if (!scene.live()) scene.start();
    for (int i = 0; i < count; ++i) {
      time.frameTime = kStep;
      time.unscaledFrameTime = kStep;
      time.time += kStep;
      time.unscaledTime += kStep;
      ++time.frameCount;
      scene.runFirstFrames();
      ++time.fixedStepCount;
      scene.runFixedStep();
      world.step(kStep);
      scene.resumeAfterFixedStep();
      scene.runFrame();
      scene.runSequencesAndSchedules();
      scene.runLateFrame();
      scene.flushDestroys();
    }
  }
  void seconds(float s) { frames(static_cast<int>(s / kStep + 0.5f)); }

  // A vehicle's powertrain on one object, with four wheel objects as children
  // (front pair steers, rear pair drives). With `withBody` the root carries a
  // 8 t body with a box collider, so it drives in the physics world.
  Vehicle addVehicle(const std::string& name, Vec3 at = Vec3(0), bool withBody = false) {
    Vehicle v;
    v.root = &scene.createObject(name);
    v.root->setPosition(at);
    if (withBody) {
      auto& collider = v.root->addComponent<Collider>();
      collider.size = Vec3(2, 0.8f, 4);
      v.body = &v.root->addComponent<RigidBody>();
      v.body->mass = 8000;
      v.body->centerOfMass = Vec3(0, -0.4f, 0);
    }
    v.controller = &v.root->addComponent<VehicleController>();
    v.engine = &v.root->addComponent<VehicleEngine>();
    v.transmission = &v.root->addComponent<Transmission>();
    v.fuel = &v.root->addComponent<FuelModule>();
    v.damage = &v.root->addComponent<DamageHandler>();
    const Vec3 corners[4] = {
        {-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      Object& w = scene.createObject(name + "Wheel" + std::to_string(i), v.root);
      w.setLocalPosition(corners[i]);
      v.wheels[i] = &w.addComponent<Wheel>();
      v.wheels[i]->radius = 0.4f;
    }
    v.controller->steerWheels = {v.wheels[0], v.wheels[1]};
    v.controller->driveWheels = {v.wheels[2], v.wheels[3]};
    return v;
  }

  // A flat static floor whose top is at y = 0.
  Object& addGround() {
    Object& ground = scene.createObject("Ground");
    ground.setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<Collider>().size = Vec3(400, 1, 400);
    return ground;
  }

  Registry registry;
  Time time;
  Log log;
  PhysicsWorld world{&log};
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
};

inline Argument numberArgument(float value) {
  Argument argument;
  argument.kind = Argument::Kind::number;
  argument.number = value;
  return argument;
}
inline Argument integerArgument(std::int32_t value) {
  Argument argument;
  argument.kind = Argument::Kind::integer;
  argument.integer = value;
  return argument;
}

// Calls a registered operation by name, the way scene events do.
inline void invoke(const Registry& registry, Component& component, const std::string& operation,
                   Argument argument = {}) {
  const TypeInfo* type = registry.typeOf(component);
  ASSERT_NE(type, nullptr);
  const OperationInfo* op = type->findOperation(operation);
  ASSERT_NE(op, nullptr) << operation;
  op->invoke(component, argument);
}

}  // namespace vehicletest

// A wheel on an axle the physics does not simulate turns and rides its
// suspension with the real wheel it follows, at the offset the scene gave it.

#include "game/machinery/tandem_wheel.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel.h"
#include "engine/runtime/engine_types.h"
#include "game/game_types.h"

namespace game {
namespace {

using engine::Object;
using engine::Quat;
using engine::Vec3;

constexpr float kStep = 0.02f;
const Vec3 kRearMount(-0.9f, -0.3f, -1.4f);
const Vec3 kTandemMount(-0.9f, -0.3f, -0.3f);  // 1.1 m ahead of the rear wheel

// A 1.2 t truck on four real wheels on flat ground, with one drawn tandem
// wheel following its rear left wheel, placed under `tandemParent` (the
// truck itself when null).
class TandemWheelTest : public ::testing::Test {
 protected:
  TandemWheelTest() {
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    scene.attachPhysics(&world);
    Object& ground = scene.createObject("Ground");
    ground.setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<engine::Collider>().size = Vec3(200, 1, 200);
    truck = &scene.createObject("Truck");
    truck->setPosition(Vec3(0, 1.2f, 0));
    truck->addComponent<engine::Collider>().size = Vec3(2, 0.6f, 4);
    body = &truck->addComponent<engine::RigidBody>();
    body->mass = 1200;
    const std::array<Vec3, 4> mounts{Vec3(-0.9f, -0.3f, 1.4f), Vec3(0.9f, -0.3f, 1.4f), kRearMount,
                                     Vec3(0.9f, -0.3f, -1.4f)};
    for (std::size_t i = 0; i < mounts.size(); ++i) {
      Object& o = scene.createObject("Wheel" + std::to_string(i), truck);
      o.setLocalPosition(mounts[i]);
      wheels[i] = &o.addComponent<engine::Wheel>();
      wheels[i]->radius = 0.4f;
    }
  }
  ~TandemWheelTest() override { scene.unload(); }

  TandemWheel& addTandem(Object* under) {
    Object& parent = under ? *under : *truck;
    Object& o = scene.createObject("Tandem", &parent);
    o.setPosition(truck->transformPoint(kTandemMount));
    auto& tandem = o.addComponent<TandemWheel>();
    tandem.follows = rear();
    return tandem;
  }
  engine::Wheel* rear() { return wheels[2]; }

  void frames(int count) {
    if (!scene.live()) scene.start();
    for (int i = 0; i < count; ++i) {
      time.frameTime = time.unscaledFrameTime = kStep;
      time.time += kStep;
      ++time.frameCount;
      ++time.fixedStepCount;
      scene.runFirstFrames();
      scene.runFixedStep();
      world.step(kStep);
      scene.resumeAfterFixedStep();
      scene.runFrame();
      scene.runLateFrame();
      scene.flushDestroys();
    }
  }
  void drive(float torque) {
    for (engine::Wheel* w : wheels) w->motorTorque = torque;
  }
  // The tandem's pose against the rear wheel's, both in the truck's space.
  Vec3 inTruck(const Object& o) const {
    return Vec3(glm::inverse(truck->localToWorld()) * glm::vec4(o.position(), 1));
  }
  Quat turnInTruck(const Object& o) const { return glm::inverse(truck->rotation()) * o.rotation(); }

  // Settled, then driven: the tandem turns by the real wheel's turn and
  // keeps its authored offset from it while the suspension has moved it.
  void checkFollowsWhileDriving(const Object& tandem) {
    frames(50);
    const Quat parked = turnInTruck(tandem);
    drive(600);
    frames(60);
    ASSERT_GT(body->forwardSpeed(), 2) << "the truck drives";
    const Object& real = rear()->object();
    EXPECT_GT(glm::angle(parked * glm::inverse(turnInTruck(tandem))), 0.1f) << "the tandem has turned";
    EXPECT_LT(glm::angle(turnInTruck(real) * glm::inverse(turnInTruck(tandem))), 1e-3f)
        << "by the real wheel's turn";
    const Vec3 apart = inTruck(tandem) - inTruck(real);
    EXPECT_NEAR(glm::distance(apart, kTandemMount - kRearMount), 0, 1e-3f)
        << "at the authored offset, so it rides the same suspension travel";
    EXPECT_LT(inTruck(real).y, kRearMount.y - 0.05f) << "which has moved the real wheel down from its mount";
  }

  engine::Registry registry;
  engine::Time time;
  engine::Log log;
  engine::PhysicsWorld world{&log};
  engine::Scene scene{engine::Scene::Context{&registry, &time, &log, nullptr}};
  Object* truck = nullptr;
  engine::RigidBody* body = nullptr;
  std::array<engine::Wheel*, 4> wheels{};
};

TEST_F(TandemWheelTest, TurnsAndRidesWithTheRealWheelAsTheTruckDrives) {
  checkFollowsWhileDriving(addTandem(nullptr).object());
}

TEST_F(TandemWheelTest, FollowsFromUnderAFrameOfItsOwnOnTheTruck) {
  Object& frame = scene.createObject("Frame", truck);
  frame.setLocalPosition(Vec3(0, 0.1f, -0.5f));
  frame.setLocalEuler(Vec3(0, 5, 0));
  checkFollowsWhileDriving(addTandem(&frame).object());
}

}  // namespace
}  // namespace game

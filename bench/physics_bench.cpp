// One physics step of 50 boxes resting on the ground, through our world and
// through Bullet alone, to show what the world adds on top of Bullet.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

// Bullet's headers need its include directory on the benchmark's path; where
// the build does not give it, only our world's figure is measured.
#if __has_include(<btBulletDynamicsCommon.h>)
#include <btBulletDynamicsCommon.h>
#define HH_BENCH_BULLET_ALONE 1
#endif

namespace {

constexpr int kBoxes = 50;
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 100;

// 1 m boxes on a 10 x 5 grid, 1.5 m apart, resting on the ground.
engine::Vec3 boxPosition(int i) { return engine::Vec3((i % 10) * 1.5f - 7, 0.5f, (i / 10) * 1.5f - 3); }

void BM_Step50Boxes(benchmark::State& state) {
  engine::Log log;
  log.setConsoleLevel(engine::LogLevel::error);
  engine::Time time;
  engine::PhysicsWorld world(&log);
  engine::Scene scene{engine::Scene::Context{nullptr, &time, &log, nullptr}};
  scene.attachPhysics(&world);
  engine::Object& ground = scene.createObject("Ground");
  ground.setPosition(engine::Vec3(0, -0.5f, 0));
  ground.addComponent<engine::Collider>().size = engine::Vec3(100, 1, 100);
  std::vector<engine::RigidBody*> bodies;
  for (int i = 0; i < kBoxes; ++i) {
    engine::Object& box = scene.createObject("Box");
    box.setPosition(boxPosition(i));
    box.addComponent<engine::Collider>().size = engine::Vec3(1);
    bodies.push_back(&box.addComponent<engine::RigidBody>());
  }
  scene.start();
  for (int i = 0; i < kSettleSteps; ++i) world.step(kStep);

  for (auto _ : state) {
    // Kept awake: a sleeping box costs nothing, and the point is the full step.
    for (engine::RigidBody* body : bodies) body->wakeUp();
    world.step(kStep);
  }
  state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_Step50Boxes)->Unit(benchmark::kMicrosecond);

#ifdef HH_BENCH_BULLET_ALONE
void BM_BulletAlone50Boxes(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -9.81f, 0));

  btBoxShape groundShape(btVector3(50, 0.5f, 50));
  btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
  ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  world.addRigidBody(&ground);

  btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
  btVector3 inertia;
  boxShape.calculateLocalInertia(1, inertia);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < kBoxes; ++i) {
    auto body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &boxShape, inertia));
    const engine::Vec3 p = boxPosition(i);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
  }
  for (int i = 0; i < kSettleSteps; ++i) world.stepSimulation(kStep, 0, kStep);

  for (auto _ : state) {
    for (auto& body : bodies) body->activate(true);
    world.stepSimulation(kStep, 0, kStep);
  }
  state.SetItemsProcessed(state.iterations() * kBoxes);
  for (auto& body : bodies) world.removeRigidBody(body.get());
  world.removeRigidBody(&ground);
}
BENCHMARK(BM_BulletAlone50Boxes)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

// The chase camera's pull-in against the real gameplay scene, headless, with
// the player standing in the workshop so that the back wall pulls the camera
// in every frame: heap allocations over frames with the collision on and off
// alternating in one process (budget: equal, none added), and the cost of
// the frame's one sphere cast, from inside the workshop, out in the open and
// through a parked machine (a compound body).

#include <algorithm>
#include <array>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "allocations_with_and_without.h"
#include "counted_allocations.h"
#include "real_game.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "kits/chasecam/chase_camera.h"

namespace {

struct PlayerInTheWorkshop : RealGame {
  PlayerInTheWorkshop() {
    enterGameplay();
    for (int i = 0; i < 120; ++i) app->runFrame();
    engine::Scene& scene = *app->activeScene();
    camera = scene.findFirst<kits::ChaseCamera>();
    player = scene.findByPath("/Player");
    world = engine::PhysicsWorld::of(scene);
    standAt(engine::Vec3(18, 1, -22));
  }
  void standAt(engine::Vec3 at) {
    player->setPose(at, engine::Quat(1, 0, 0, 0));
    for (int i = 0; i < 30; ++i) app->runFrame();
  }
  // The frame's cast, from the look-at point towards the camera's full pose.
  bool castOnce() const {
    const engine::Vec3 from = camera->lookAtPoint();
    return castAlong(from, camera->desiredPose().position - from);
  }
  bool castAlong(engine::Vec3 from, engine::Vec3 way) const {
    const std::array<const engine::Object*, 1> ignore{player};
    engine::RaycastHit hit;
    return world->sphereCast(from, way, glm::length(way), camera->collisionRadius, ~0u, ignore, hit);
  }

  kits::ChaseCamera* camera = nullptr;
  engine::Object* player = nullptr;
  engine::PhysicsWorld* world = nullptr;
};

bool ready(benchmark::State& state, const PlayerInTheWorkshop& game) {
  if (game.camera && game.player && game.world) return true;
  state.SkipWithError("no chase camera, player or physics world in the gameplay scene");
  return false;
}

void BM_ChaseCameraCollisionAllocations(benchmark::State& state) {
  PlayerInTheWorkshop game;
  if (!ready(state, game)) return;
  const float radius = game.camera->collisionRadius;
  countAllocationsWithAndWithout(state, *game.app,
                                 [&](bool on) { game.camera->collisionRadius = on ? radius : 0.0f; });
}
BENCHMARK(BM_ChaseCameraCollisionAllocations)->Unit(benchmark::kMillisecond)->Iterations(20);

template <class Cast>
void castBenchmark(benchmark::State& state, engine::Vec3 standAt, bool expectHit, Cast cast) {
  PlayerInTheWorkshop game;
  if (!ready(state, game)) return;
  game.standAt(standAt);
  if (cast(game) != expectHit) {
    state.SkipWithError(expectHit ? "the cast met nothing" : "the cast met something");
    return;
  }
  const std::int64_t before = counted::allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(cast(game));
  state.counters["allocs_per_cast"] =
      static_cast<double>(counted::allocations.load() - before) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

bool cameraCast(const PlayerInTheWorkshop& game) { return game.castOnce(); }

void BM_SphereCastInTheWorkshop(benchmark::State& state) {
  castBenchmark(state, {18, 1, -22}, true, cameraCast);
}
BENCHMARK(BM_SphereCastInTheWorkshop)->Unit(benchmark::kMicrosecond);

void BM_SphereCastInTheOpen(benchmark::State& state) { castBenchmark(state, {18, 1, -4}, false, cameraCast); }
BENCHMARK(BM_SphereCastInTheOpen)->Unit(benchmark::kMicrosecond);

// Lengthwise through the parked backhoe, whose body is a compound of its parts.
void BM_SphereCastThroughTheBackhoe(benchmark::State& state) {
  castBenchmark(state, {18, 1, -4}, true, [](const PlayerInTheWorkshop& game) {
    return game.castAlong({10, 2.2f, -4}, {0, 0, 20});
  });
}
BENCHMARK(BM_SphereCastThroughTheBackhoe)->Unit(benchmark::kMicrosecond);

}  // namespace

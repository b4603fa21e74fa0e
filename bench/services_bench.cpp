// The gauges and the zone detector in the real gameplay scene, headless: the
// player drives the dump truck and stands in the fuel station's zone, so the
// gauges read the truck every frame and the zone hears a trigger stay every
// fixed step. Frames with those components enabled and disabled alternate
// in one process; heap allocations are counted over each through the
// replaced global operator new below. Budget: the two add no allocation to
// a frame (allocs_per_frame equal with and without them).

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include <benchmark/benchmark.h>

#include "allocations_with_and_without.h"
#include "counted_allocations.h"
#include "real_game.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "game/economy/control_custom_bar.h"
#include "game/game_types.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/missions/car_collission_detech.h"
#include "kits/vehicle/foot_controller.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_switcher.h"

namespace {

struct DrivingAtTheFuelStation : RealGame {
  DrivingAtTheFuelStation() {
    app->loadScene(1);
    for (int i = 0; i < 120; ++i) app->runFrame();
    engine::Scene& scene = *app->activeScene();
    auto* switcher = scene.findFirst<game::GameVehicleSwitcher>();
    engine::Object* truck = scene.findByPath("/DumpTruck");
    for (auto* zone : scene.findAll<game::CarCollissionDetech>(true))
      if (zone->detechMode == game::fuel) station = zone;
    gauges = scene.findFirst<game::ControlCustomBar>();
    if (!switcher || !truck || !station || !gauges) return;
    switcher->character->object().setPosition(
        kits::VehicleSwitcher::entryPointOf(*truck->find<kits::VehicleController>())->position());
    app->runFrame();
    switcher->EnterCar();
    truck->setPosition(station->object().position() + engine::Vec3(0, 1, 0));
    for (int i = 0; i < 120; ++i) app->runFrame();
    ready = switcher->activeCar != nullptr;
  }
  void enable(bool on) {
    gauges->setEnabled(on);
    station->setEnabled(on);
  }

  game::CarCollissionDetech* station = nullptr;
  game::ControlCustomBar* gauges = nullptr;
  bool ready = false;
};

// Rounds of 60 frames, alternately with the gauges and the zone on and off.
void BM_GaugesAndZoneAllocations(benchmark::State& state) {
  DrivingAtTheFuelStation game;
  if (!game.ready) {
    state.SkipWithError("no dump truck, fuel zone or gauges in the gameplay scene");
    return;
  }
  countAllocationsWithAndWithout(state, *game.app, [&](bool on) { game.enable(on); });
}
BENCHMARK(BM_GaugesAndZoneAllocations)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// The dump truck's bed and tailgate: the bed turns from the pose of the last
// release towards an end pose over 2 s of held time with the engine running;
// the tailgate flips the animator's "isOpen".

#include "game/machinery/dump_truck_controller.h"

#include <fstream>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_loader.h"
#include "machinery_scene.h"

namespace game::scenetest {
namespace {

using engine::Vec3;

// Two states joined by one bool, so setting or clearing isOpen is enough to move the tailgate
// either way.
constexpr const char* kTailgate = R"({"type": "AnimatorController", "fields": {
  "parameters": [{"name": "isOpen", "type": "bool"}],
  "states": [{"name": "Closed"}, {"name": "Open"}],
  "transitions": [
    {"from": "Closed", "to": "Open", "conditions": [{"parameter": "isOpen", "test": "true"}]},
    {"from": "Open", "to": "Closed", "conditions": [{"parameter": "isOpen", "test": "false"}]}]}})";

struct DumpClips {
  engine::AudioClip loop, start, stop;
};

// The clips are a base listed before YardTest because bases are destroyed in reverse order. The
// audio sources in the scene keep pointers to the clips, which must outlive them.
class DumpTruckTest : protected DumpClips, public YardTest {
 protected:
  static constexpr int twoSeconds = 100;  // fixed steps of 0.02 s

  DumpTruckTest() {
    buildYard();
    truck = addMachine("DumpTruck", Vec3(10, 1, 0), GameVehicleSwitcher::dumpTruck);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // build loads it.
    std::ofstream(folder / "content" / "tailgate.json") << kTailgate;
    assets = std::make_unique<engine::Assets>(folder / "content", registry);
    loop.length = 1;
    start.length = 0.3f;
    stop.length = 0.3f;
    bed = &build("Bed", 0);
    scene->start();
    frames(1);
  }

  // Role 0 is a bed with its tailgate; the tests use 1 and 2 for controllers with a tailgate only.
  // Each call makes its own pivot, animator and sounds under the truck, so a second controller
  // shares just the vehicle with the first.
  DumpTruckController& build(const std::string& name, std::int32_t role) {
    engine::Object& pivot = scene->createObject(name + "Pivot", truck.root);
    auto& c = pivot.addComponent<DumpTruckController>();
    c.truckKasaKontroller = role;
    c.thistransform = &pivot;
    c.BACKHOE = truck.controller;
    auto& animator = scene->createObject(name + "Tailgate", truck.root).addComponent<engine::Animator>();
    animator.setController(static_cast<const engine::AnimatorController*>(
        assets->load("tailgate.json", *registry.findAsset("AnimatorController"))));
    c.backDoorAnimator = &animator;
    c.partsMovingSFX = &sound(name + "Loop", loop);
    c.partsStartMovingSFX = &sound(name + "Start", start);
    c.partsStopMovingSFX = &sound(name + "Stop", stop);
    // Raising turns towards _min and lowering towards _max, so a raised bed has a tilt of -40.
    c._min = Vec3(-40, 0, 0);
    c._max = Vec3(0, 0, 0);
    return c;
  }
  engine::AudioSource& sound(const std::string& name, const engine::AudioClip& clip) {
    auto& source = scene->createObject(name, truck.root).addComponent<engine::AudioSource>();
    source.setClip(&clip);
    return source;
  }

  void engineOn(bool on) { truck.engine->running = on; }
  float tilt() const { return pose().x; }
  Vec3 pose() const {
    Vec3 e = bed->thistransform->localEuler();
    // Euler angles can come back as 0 to 360, where a tilt of -40 reads as 320; folding it keeps
    // the comparisons simple.
    if (e.x > 180) e.x -= 360;
    return e;
  }

  Machine truck;
  std::unique_ptr<engine::Assets> assets;
  DumpTruckController* bed = nullptr;
};

// The bed covers 40 degrees in 100 steps, 0.4 a step, so the tolerance of 0.5 at the halfway point
// allows for one step either way.
TEST_F(DumpTruckTest, HoldingRaiseWithTheEngineRunningReachesTheEndPoseInTwoSeconds) {
  engineOn(true);
  bed->DumpUp(1);
  frames(twoSeconds / 2);
  EXPECT_NEAR(tilt(), -20, 0.5f);
  frames(twoSeconds / 2);
  EXPECT_NEAR(tilt(), -40, 1e-3f);
  frames(20);  // held on: stays at the end
  EXPECT_NEAR(tilt(), -40, 1e-3f);
  EXPECT_TRUE(bed->isMovingUp);
}

TEST_F(DumpTruckTest, WithTheEngineOffTheBedStaysAndIsSilentAndStartingItRampsFromZero) {
  bed->DumpUp(1);
  frames(30);
  EXPECT_NEAR(tilt(), 0, 1e-4f);
  EXPECT_FALSE(bed->partsMovingSFX->isPlaying());
  // Time held with the engine off does not count towards the move, so the bed does not jump when
  // the engine starts.
  EXPECT_FLOAT_EQ(bed->speed, 0);
  engineOn(true);
  frames(twoSeconds);
  EXPECT_NEAR(tilt(), -40, 1e-3f);
  EXPECT_TRUE(bed->partsMovingSFX->isPlaying());
}

// The time is fixed and not the turning rate: from about -20 the way down also takes 2 s, at half
// the rate of a full move, and passes about -10 after one second.
TEST_F(DumpTruckTest, ReleasedMidwayTheBedKeepsItsPoseAndLoweringTakesTwoSecondsFromThere) {
  engineOn(true);
  bed->DumpUp(1);
  frames(twoSeconds / 2);
  bed->DumpUp(0);
  // No frame runs between the release and these checks, so the release itself must store the pose
  // and reset the progress.
  const float reached = tilt();
  EXPECT_NEAR(reached, -20, 0.5f);
  EXPECT_NEAR(bed->currentPos.x, reached, 1e-3f);
  EXPECT_FLOAT_EQ(bed->speed, 0);
  frames(10);
  EXPECT_NEAR(tilt(), reached, 1e-4f);
  bed->DumpDown(1);
  frames(twoSeconds / 2);
  EXPECT_NEAR(tilt(), reached / 2, 0.5f);
  frames(twoSeconds / 2);
  EXPECT_NEAR(tilt(), 0, 1e-3f);
}

// The release stores -40 as the next starting pose. The new press then starts where it should end,
// and the flag is dropped. In a first press held at the end the stored start is still 0, so there
// the flag stays.
TEST_F(DumpTruckTest, APressWhenTheLastReleaseWasAtTheEndPoseClearsItsFlag) {
  engineOn(true);
  bed->DumpUp(1);
  frames(twoSeconds + 5);
  bed->DumpUp(0);
  bed->DumpUp(1);
  frames(1);
  EXPECT_FALSE(bed->isMovingUp);
  EXPECT_NEAR(tilt(), -40, 1e-3f);
}

TEST_F(DumpTruckTest, TheEngineStoppingMidMoveHoldsTheBedWhileTheButtonIsHeld) {
  engineOn(true);
  bed->DumpUp(1);
  frames(25);
  engineOn(false);
  const float held = tilt();
  frames(50);
  EXPECT_NEAR(tilt(), held, 1e-4f);
  // The flag follows the button and not the motion, so it stays set though the bed stands still.
  EXPECT_TRUE(bed->isMovingUp);
}

TEST_F(DumpTruckTest, TheLoopPlaysWhileAButtonIsHeldWithStartAndStopSounds) {
  engineOn(true);
  // Both flags are set for a moment. The lowering one must drop out without cancelling the raise
  // or its sounds.
  bed->DumpDown(1);  // already at the lowered pose: the flag clears next step
  bed->DumpUp(1);
  frames(1);
  EXPECT_TRUE(bed->partsMovingSFX->isPlaying());
  // The start clip lasts 0.3 s, or 15 steps, so it is still playing one step after the press.
  EXPECT_TRUE(bed->partsStartMovingSFX->isPlaying());
  frames(twoSeconds + 10);
  EXPECT_TRUE(bed->partsMovingSFX->isPlaying()) << "held at the end pose, the loop goes on";
  bed->DumpUp(0);
  // The sounds react to the release on the next step, not within DumpUp itself.
  frames(1);
  EXPECT_FALSE(bed->partsMovingSFX->isPlaying());
  EXPECT_TRUE(bed->partsStopMovingSFX->isPlaying());
}

TEST_F(DumpTruckTest, TheTailgateFlipsWithTheEngineRunningAndATailgateOnlyOneAlways) {
  struct Case {
    std::int32_t role;
    bool engine;
    bool toggles;
  };
  for (const Case& c :
       std::vector<Case>{{0, false, false}, {0, true, true}, {1, false, true}, {2, true, true}}) {
    SCOPED_TRACE(c.role * 10 + c.engine);
    // The bed from the fixture serves both role 0 cases; the others get a new controller named
    // after their role.
    DumpTruckController& gate = c.role == 0 ? *bed : build("Gate" + std::to_string(c.role), c.role);
    engineOn(c.engine);
    frames(2);
    // Read afresh in each case, so the check holds whichever state the tailgate was left in.
    const bool before = gate.backDoorAnimator->getBool("isOpen");
    gate.OpenBackDoor();
    EXPECT_EQ(gate.backDoorAnimator->getBool("isOpen"), c.toggles ? !before : before);
    if (c.toggles) {
      gate.OpenBackDoor();
      EXPECT_EQ(gate.backDoorAnimator->getBool("isOpen"), before) << "each press flips it";
    }
  }
}

// The same engine state and hold time bring a role 0 bed to -40.
TEST_F(DumpTruckTest, ATailgateOnlyControllerNeverMovesTheBed) {
  DumpTruckController& gate = build("Gate", 1);
  engineOn(true);
  gate.DumpUp(1);
  frames(twoSeconds);
  EXPECT_NEAR(gate.thistransform->localEuler().x, 0, 1e-4f);
  EXPECT_FALSE(gate.partsMovingSFX->isPlaying());
}

// The limit applies to the squared distance: a gap of 0.000009 gives about 8e-11, below 1e-10,
// while 0.0001 gives about 1e-8.
TEST_F(DumpTruckTest, PosesAreEqualWithinATenThousandthOfAMillionthSquared) {
  EXPECT_TRUE(DumpTruckController::samePose(Vec3(1, 2, 3), Vec3(1, 2, 3.000009f)));
  EXPECT_FALSE(DumpTruckController::samePose(Vec3(1, 2, 3), Vec3(1, 2, 3.0001f)));
}

}  // namespace
}  // namespace game::scenetest

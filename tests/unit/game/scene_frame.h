#pragma once

// One frame of a scene driven by hand, in the frame loop's order, for game
// tests that build their scene in code: game time advances by `step` times
// the time scale (unscaled time by `step`); with a physics world, one fixed
// step of `step` runs before the frame callbacks.

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"

namespace game::testing {

inline void runSceneFrame(engine::Scene& scene, engine::Time& time, float step,
                          engine::PhysicsWorld* world = nullptr) {
  if (!scene.live()) scene.start();
  time.unscaledFrameTime = step;
  time.frameTime = step * time.timeScale;
  time.unscaledTime += step;
  time.time += time.frameTime;
  ++time.frameCount;
  scene.runFirstFrames();
  if (world) {
    ++time.fixedStepCount;
    scene.runFixedStep();
    world->step(step);
    scene.resumeAfterFixedStep();
  }
  scene.runFrame();
  scene.runSequencesAndSchedules();
  scene.runLateFrame();
  scene.flushDestroys();
}

}  // namespace game::testing

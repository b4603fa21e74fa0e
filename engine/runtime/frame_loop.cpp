// The frame, step by step. Every rule of the game relies on this order:
//
//   1. scene change  A load asked for in the previous frame takes effect: the
//                    old scene's objects are destroyed (destroyed callbacks),
//                    the new scene's are created (created, enabled).
//   2. first frame   First-frame callbacks of every component enabled since
//                    the last frame, before any of its other calls.
//   3. fixed steps   As many fixed steps as the scaled time allows: fixed-step
//                    callbacks, the physics step, trigger callbacks, then the
//                    sequences waiting for a fixed step.
//   4. input         Touches, then the keys bound to buttons: press, release
//                    and click, drags, each dispatched to its bound events;
//                    then script actions.
//   5. frame         Per-frame callbacks, then timed sequences and named
//                    schedules whose wait has ended, then late per-frame
//                    callbacks (particle systems step here, after game
//                    code moved their objects), then the frame systems'
//                    after-frame work in the order they were added: the
//                    tween kit sets this frame's tweened scales, positions,
//                    rotations and tints here, so what renders is what game
//                    code left plus the tweens' values for this frame.
//   6. rendering     Windowed runs only, the frame systems in the order the
//                    window added them: the renderer draws the scene, its
//                    particles and its interface, the sound listener moves
//                    to the camera it drew through, the sound backend
//                    follows the sources.
//   7. end of frame  Deferred destroys; the store commits this frame's writes
//                    in one transaction; a requested quit happens.
//
// Around each frame a window (Presenter) turns its events into the next
// frame's touches and keys before step 1, and after step 7 writes the
// requested screenshots; the drawn frame goes on screen as the next begins.

#include <algorithm>

#include "engine/runtime/application.h"

namespace engine {

void Application::runFrame() {
  if (!running_) return;
  advanceClock();
  applySceneChange();                    // 1
  if (scene_) scene_->runFirstFrames();  // 2
  runFixedSteps();                       // 3
  dispatchInput();                       // 4
  if (scene_) {                          // 5
    scene_->runFrame();
    scene_->runSequencesAndSchedules();
    scene_->runLateFrame();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterLateFrame(*scene_);
  }
  if (scene_)  // 6
    for (FrameSystem* system : systems_) system->render(*scene_);
  endFrame();  // 7
}

void Application::advanceClock() {
  float real = settings_.fixedFrameTime;
  const auto now = std::chrono::steady_clock::now();
  if (real <= 0) real = std::min(std::chrono::duration<float>(now - lastFrame_).count(), 0.25f);
  lastFrame_ = now;
  time_.unscaledFrameTime = real;
  time_.frameTime = real * time_.timeScale;
  time_.unscaledTime += real;
  time_.time += time_.frameTime;
  ++time_.frameCount;
}

void Application::applySceneChange() {
  if (pending_.buildIndex < 0) return;
  PendingLoad load = std::move(pending_);
  pending_ = {};
  std::unique_ptr<Scene> next;
  try {
    next = load.parsed.valid() ? load.parsed.get() : buildScene(load.buildIndex);
  } catch (const std::exception& e) {
    // Every scene was checked at start; this is a file changed since.
    log_.error("cannot load scene {}: {}", load.buildIndex, e.what());
    for (auto& op : load.operations) op->done_ = op->failed_ = true;
    return;
  }
  if (scene_) scene_->unload();  // components leave the old world here
  scene_.reset();
  physics_ = std::make_unique<PhysicsWorld>(&log_);
  touches_.clear();
  interfaceInput_.clear();
  scene_ = std::move(next);
  scene_->attach(*this);
  scene_->attachPhysics(physics_.get());
  for (auto& op : load.operations) op->done_ = true;
  log_.info("scene {} ({}) loaded", scene_->buildIndex(), scene_->name());
  scene_->start();
}

void Application::runFixedSteps() {
  constexpr int maxStepsPerFrame = 8;  // a long hitch must not snowball
  fixedAccumulator_ += time_.frameTime;
  const float frameTime = time_.frameTime;
  int steps = 0;
  while (scene_ && fixedAccumulator_ + 1e-7 >= time_.fixedStep && time_.fixedStep > 0) {
    fixedAccumulator_ -= time_.fixedStep;
    if (++steps > maxStepsPerFrame) {
      fixedAccumulator_ = 0;
      break;
    }
    ++time_.fixedStepCount;
    time_.frameTime = time_.fixedStep;  // what fixed-step code reads as its frame time
    scene_->runFixedStep();
    physics_->step(time_.fixedStep);  // simulation, then collision and trigger callbacks
    for (FrameSystem* system : systems_) system->fixedStep(*scene_, time_.fixedStep);
    scene_->resumeAfterFixedStep();
  }
  time_.frameTime = frameTime;
}

void Application::dispatchInput() {
  if (scene_) {
    interfaceInput_.dispatch(*scene_, touches_, settings_.screenSize);
    interfaceInput_.dispatchKeys(*scene_, keyboard_);
  }
  touches_.clear();
  actionBatch_.swap(actions_);
  for (auto& action : actionBatch_) action();
  actionBatch_.clear();
}

void Application::endFrame() {
  if (scene_) scene_->flushDestroys();
  keyboard_.endFrame();
  if (prefs_.hasPendingWrites()) prefs_.commit();
  if (quitRequested_) {
    quitRequested_ = false;
    quit();
  }
}

}  // namespace engine

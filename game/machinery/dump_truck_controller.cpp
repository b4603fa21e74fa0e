/*
 * Moves a truck's bed between two poses and toggles its tailgate. The button calls only set or
 * clear flags; the fixed step reads them, refreshes the engine state and blends the pivot from
 * currentPos to an end pose, and the late frame matches the sounds to the flags. Both directions
 * share currentPos and the ramp, so releasing either button restarts both.
 */
#include "game/machinery/dump_truck_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_engine.h"

namespace game {

namespace {

// The square of 1e-5 degrees, compared with a squared distance to spare the root.
constexpr float samePoseSquared = 1e-10f;

// `angle` moved by whole turns to lie within half a turn of `reference`.
float nearestTurn(float angle, float reference) {
  // An angle of 320 with a reference of -20 is one turn off and becomes -40.
  return angle - 360.0f * std::round((angle - reference) / 360.0f);
}

}  // namespace

bool DumpTruckController::samePose(engine::Vec3 a, engine::Vec3 b) {
  const engine::Vec3 d = a - b;
  return glm::dot(d, d) < samePoseSquared;
}

engine::Vec3 DumpTruckController::bedPose() const {
  const engine::Vec3 angles = thistransform->localEuler();
  // Measuring from the midpoint puts both end poses within half a turn when they are less than 360
  // degrees apart.
  const engine::Vec3 middle = (_min + _max) * 0.5f;
  return {nearestTurn(angles.x, middle.x), nearestTurn(angles.y, middle.y), nearestTurn(angles.z, middle.z)};
}

void DumpTruckController::onFirstFrame() {
  if (bedController()) currentPos = bedPose();
}

void DumpTruckController::DumpUp(std::int32_t value) {
  if (value == 1)
    isMovingUp = true;
  else
    stop(isMovingUp);
}

void DumpTruckController::DumpDown(std::int32_t value) {
  if (value == 1)
    isMovingDown = true;
  else
    stop(isMovingDown);
}

void DumpTruckController::stop(bool& moving) {
  moving = false;
  // The next movement blends from here with its factor back at 0; without this the bed would jump
  // back to the old start.
  currentPos = bedPose();
  speed = 0;
  _loaderFrameTilt = 0;
}

void DumpTruckController::onFixedStep() {
  if (!bedController()) return;
  const kits::VehicleEngine* engine = BACKHOE->engine();
  _isEngineOn = engine && engine->running;
  // A false result ends the whole step, so lowering is not handled in it.
  if (isMovingUp && !moveTowards(isMovingUp, _min, /*endAtPose=*/true)) return;
  if (isMovingDown) moveTowards(isMovingDown, _max, /*endAtPose=*/false);
}

// One step of a movement from currentPos to `endPose`. A movement that
// starts at its end pose ends at once; with the engine off the factor holds.
bool DumpTruckController::moveTowards(bool& moving, engine::Vec3 endPose, bool endAtPose) {
  // Tests the pose the movement started from, not the one reached so far.
  if (samePose(currentPos, endPose)) {
    moving = false;
    return false;
  }
  if (_isEngineOn) ramp();
  // The flag stays set at the raised end, so the sound goes on while the button is held.
  if (endAtPose && samePose(bedPose(), endPose)) return false;
  // speed is the fraction of the way from the start pose, not a rate.
  thistransform->setLocalEuler(glm::mix(currentPos, endPose, std::clamp(speed, 0.0f, 1.0f)));
  return true;
}

void DumpTruckController::ramp() {
  // At 0.5 per second, a 0.02 s step adds 0.01, so 100 steps complete the movement.
  _loaderFrameTilt = std::clamp(_loaderFrameTilt + time().fixedStep * loaderFrameSpeed, 0.0f, 1.0f);
  speed = _loaderFrameTilt;
}

// After every update of the frame: the sounds follow the buttons held.
void DumpTruckController::onLateFrame() {
  if (bedController() && _isEngineOn) MechanicalMovementSFX(isMovingUp || isMovingDown);
}

void DumpTruckController::MechanicalMovementSFX(bool moving) {
  if (!partsMovingSFX) return;
  // The loop's own playing state tells whether movement has just begun or ended, so the start and
  // stop sounds are triggered on the change and not in every frame.
  if (!partsMovingSFX->isPlaying() && moving) {
    partsMovingSFX->play();
    if (partsStartMovingSFX && !partsStartMovingSFX->isPlaying()) partsStartMovingSFX->play();
  } else if (partsMovingSFX->isPlaying() && !moving) {
    partsMovingSFX->stop();
    if (partsStopMovingSFX && !partsStopMovingSFX->isPlaying()) partsStopMovingSFX->play();
  }
}

void DumpTruckController::OpenBackDoor() {
  // A tailgate-only component skips this test because its fixed step returns before it updates
  // _isEngineOn.
  if (bedController() && !_isEngineOn) return;
  backDoorAnimator->setBool("isOpen", !backDoorAnimator->getBool("isOpen"));
  partsStopMovingSFX->playOneShot(partsStopMovingSFX->clip());
}

void DumpTruckController::MoveLoaderFrame(std::int32_t) {}

}  // namespace game

#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Animator;
class AudioSource;
class Object;
}  // namespace engine

namespace kits {
class VehicleController;
}

namespace game {

// The dump truck's tipping bed and tailgate. Holding raise or lower turns
// the bed's pivot from the pose it had at the last release towards one end
// pose over 2 s of held time with the engine running, whatever the distance;
// a hydraulic loop with start and stop sounds plays while a button is held.
// The tailgate is the animator's "isOpen". With truckKasaKontroller other
// than 0 the component is a tailgate only, which works with the engine off.
class DumpTruckController : public engine::Component {
 public:
  engine::Object* thistransform = nullptr;  // the bed's pivot
  engine::Object* piston1 = nullptr;        // not read
  engine::Object* piston2 = nullptr;
  engine::Object* piston3 = nullptr;
  kits::VehicleController* BACKHOE = nullptr;  // the vehicle whose engine gates the bed
  engine::Animator* backDoorAnimator = nullptr;
  engine::AudioSource* partsMovingSFX = nullptr;       // may be absent
  engine::AudioSource* partsStartMovingSFX = nullptr;  // may be absent
  engine::AudioSource* partsStopMovingSFX = nullptr;   // also the tailgate's sound
  engine::Vec3 _min{0};                                // the raised end pose, local Euler degrees
  engine::Vec3 _max{0};                                // the lowered end pose
  engine::Vec3 backDoorPos{0};                         // not read
  std::int32_t truckKasaKontroller = 0;
  engine::Vec3 currentPos{0};  // the pose the current movement started from
  float loaderFrameSpeed = 0.5f;
  float speed = 0;
  float _movementInput = 0;  // not read
  bool isMovingUp = false;
  bool isMovingDown = false;
  bool isOpenBackDoor = false;  // not read: the tailgate's state is the animator's
  bool _isEngineOn = false;
  float _loaderFrameTilt = 0;

  // 1 starts raising; anything else stops and keeps the reached pose.
  void DumpUp(std::int32_t value);
  // 1 starts lowering; anything else stops and keeps the reached pose.
  void DumpDown(std::int32_t value);
  void OpenBackDoor();
  // Takes a gear from the loader's controls; it has no effect.
  void MoveLoaderFrame(std::int32_t frameInput);
  void MechanicalMovementSFX(bool moving);

  static bool samePose(engine::Vec3 a, engine::Vec3 b);

 protected:
  void onFirstFrame() override;
  void onFixedStep() override;
  void onLateFrame() override;

 private:
  bool bedController() const { return truckKasaKontroller == 0; }
  void stop(bool& moving);
  // Returns false when the step is to end here.
  bool moveTowards(bool& moving, engine::Vec3 endPose, bool endAtPose);
  void ramp();
  // The pivot's angles, each in the turn nearest the end poses, so an end
  // pose of -40 degrees compares equal to the pivot standing there.
  engine::Vec3 bedPose() const;
};

}  // namespace game

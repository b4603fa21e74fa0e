#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {
class Object;
}

namespace kits {

class VehicleController;

// Works the moving parts of a backhoe loader, on the machine's root object
// beside its VehicleController. Each part turns its pivot object about a
// hinge axis at its own speed, within its limits, in the direction it is
// given (setDirection); nothing moves while the engine is off. A part's angle
// is measured from its pivot's rest rotation, taken on the first frame, so
// 0 is the pose the scene built and the limits should include it. Parts turn
// in the late frame, after the frame's input has set their directions.
class BackhoeController : public engine::Component {
 public:
  // The parts in the order of `parts`.
  enum PartIndex : std::int32_t {
    loaderFrame = 0,
    frontBucket = 1,
    swingFrame = 2,
    boom = 3,
    arm = 4,
    rearBucket = 5,
    stabilisers = 6,
  };
  static constexpr std::int32_t partCount = 7;

  struct Part {
    engine::Object* pivot = nullptr;  // the hinge object that turns
    engine::Vec3 axis{1, 0, 0};       // in the pivot's rest frame
    float minAngle = -45;             // degrees
    float maxAngle = 45;
    float speed = 30;  // degrees per second
    float angle = 0;   // current, degrees from the rest rotation

    // Kept by the controller.
    std::int32_t direction = 0;              // -1, 0 or +1
    engine::Quat rest{1, 0, 0, 0};           // the pivot's local rotation at angle 0
    const engine::Object* restOf = nullptr;  // the pivot `rest` was taken from

    static void describe(engine::RecordFields<Part>& fields);
  };

  bool engineOn = false;
  VehicleController* vehicle = nullptr;  // the vehicle this arm is set up with
  std::vector<Part> parts = std::vector<Part>(partCount);

  // -1, 0 or +1 (other values count by their sign); parts that do not exist
  // are ignored.
  virtual void setDirection(std::int32_t part, std::int32_t direction);
  std::int32_t direction(std::int32_t part) const;
  // Degrees from the rest rotation; 0 for a part that does not exist.
  float angle(std::int32_t part) const;

 protected:
  void onFirstFrame() override;
  void onLateFrame() override;

  // Turns one part by `step` degrees within its limits and poses its pivot.
  virtual void turn(Part& part, float step);
};

}  // namespace kits

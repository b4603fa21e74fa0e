#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class ParticleSystem;
}
namespace kits {
class VehicleController;
}

namespace game {

// Smoke from a machine's exhaust stack: the smoke emits while the vehicle's
// engine runs and stops with it, with a darker puff of `startPuff`
// particles as the engine starts. It only watches the engine.
class ExhaustSmoke : public engine::Component {
 public:
  kits::VehicleController* vehicle = nullptr;
  engine::ParticleSystem* smoke = nullptr;
  std::int32_t startPuff = 12;

 protected:
  void onFrame() override;

 private:
  bool wasRunning_ = false;
};

}  // namespace game

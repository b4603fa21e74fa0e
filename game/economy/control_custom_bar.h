#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class Image;
class Object;
}  // namespace engine

namespace kits {
class DamageHandler;
class FuelModule;
}  // namespace kits

namespace game {

class GameVehicleSwitcher;

// The HUD gauges of the vehicle being driven: its condition and its tank,
// read from the live modules every frame, with a warning for a wrecked
// engine and one for an empty tank. On foot they keep what they showed.
class ControlCustomBar : public engine::Component {
 public:
  enum Fillbar : std::int32_t { fuelbar = 0, damagebar = 1 };
  static constexpr float wreckedAbove = 0.98f;

  GameVehicleSwitcher* vcChanger = nullptr;
  kits::DamageHandler* damageHandler = nullptr;  // refreshed every frame
  kits::FuelModule* fuelModule = nullptr;        // refreshed every frame
  engine::Image* damageBar = nullptr;            // may be absent
  engine::Image* fuelBar = nullptr;              // may be absent
  Fillbar fillbar = fuelbar;                     // not read
  engine::Object* damagedEngine = nullptr;       // may be absent
  engine::Object* noFuel = nullptr;              // may be absent

  // Repairs, free, the vehicle whose damage the gauges read last.
  void RepairCar();

 protected:
  void onFrame() override;

 private:
  void showDamage();
  void showFuel();
};

}  // namespace game

#pragma once

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace kits {

// Collects damage (0..1) from collisions whose impulse passes a threshold,
// and passes it on to the engine and the transmission.
class DamageHandler : public engine::Component {
 public:
  float damage = 0;
  float impulseThreshold = 4000;      // N·s below which a knock does no harm
  float damagePerImpulse = 0.00002f;  // damage per N·s above the threshold
  // Fired when a knock takes the damage to 1 (the vehicle is wrecked); a
  // repair lets it fire again.
  engine::EventList onWrecked;

  void setDamage(float value);
  void Repair();
  // Copies the handler's damage into the engine's and the transmission's.
  void SetPowerTerrainDamage();

 protected:
  void onCollision(const engine::Collision& collision) override;
};

}  // namespace kits

/*
 * Adds up damage from knocks above an impulse threshold and hands the sum to the engine and
 * transmission.
 */
#include "kits/vehicle/damage_handler.h"

#include <algorithm>

#include "engine/core/bound_events.h"
#include "engine/core/collision.h"
#include "engine/core/object.h"
#include "kits/vehicle/transmission.h"
#include "kits/vehicle/vehicle_engine.h"

namespace kits {

// NaN fails the comparison and gives 0, as negative values do.
void DamageHandler::setDamage(float value) { damage = value > 0 ? std::min(value, 1.0f) : 0; }

void DamageHandler::Repair() {
  setDamage(0);
  SetPowerTerrainDamage();
}

void DamageHandler::SetPowerTerrainDamage() {
  if (auto* engine = object().find<VehicleEngine>()) engine->damage = damage;
  if (auto* transmission = object().find<Transmission>()) transmission->damage = damage;
}

void DamageHandler::onCollision(const engine::Collision& collision) {
  if (collision.impulse <= impulseThreshold) return;
  // Read before the knock is added, so that further knocks on a wreck don't fire the event again.
  const bool wasWrecked = damage >= 1;
  // With the defaults an impulse of 14000 adds 10000 * 0.00002 = 0.2.
  setDamage(damage + (collision.impulse - impulseThreshold) * damagePerImpulse);
  if (!wasWrecked && damage >= 1) engine::fireBoundEvents(*this, "onWrecked", onWrecked);
}

}  // namespace kits

/*
 * Multiplies a fixed turn onto the gate's current local rotation for each tagged collider that
 * enters, so turns add up: two entries leave it at -180 degrees.
 */
#include "game/missions/gate_control.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/missions/scene_tags.h"

namespace game {

void GateControl::onTriggerEnter(engine::Collider& other) {
  const engine::Object& body = other.object();
  if (!body.hasTag(tags::Vehicle) && !body.hasTag(tags::Trailer)) return;
  if (auto* log = scene().context().log) log->info("Gate");
  if (gate) gate->setLocalRotation(gate->localRotation() * engine::quatFromEuler(engine::Vec3(0, 0, swing)));
}

}  // namespace game

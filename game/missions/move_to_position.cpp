#include "game/missions/move_to_position.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/application.h"
#include "game/economy/balance.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/save/preference_keys.h"
#include "kits/minimap/minimap.h"
#include "kits/vehicle/foot_controller.h"
#include "kits/vehicle/vehicle_controller.h"

namespace game {

namespace {

constexpr float moveWait = 2;

// A moved body arrives at rest rather than carrying its speed to the new place.
void stop(engine::Object& object) {
  if (auto* body = object.find<engine::RigidBody>()) {
    body->setVelocity(engine::Vec3(0));
    body->setAngularVelocity(engine::Vec3(0));
  }
}

// Puts `moved` at the target's pose. Bodies hitched to it by a ball joint (a
// trailer behind its truck) go along, keeping their pose relative to it, so
// the joint is not torn across the distance.
void place(engine::Object& moved, const engine::Object& target) {
  const engine::Quat turn = target.rotation() * glm::inverse(moved.rotation());
  const engine::Vec3 from = moved.position();
  const engine::Vec3 to = target.position();
  for (engine::BallJoint* joint : moved.scene().findAll<engine::BallJoint>()) {
    if (!joint->connectedBody || &joint->connectedBody->object() != &moved) continue;
    engine::Object& hitched = joint->object();
    hitched.setPose(to + turn * (hitched.position() - from), turn * hitched.rotation());
    stop(hitched);
  }
  moved.setPosition(to);
  moved.setRotation(target.rotation());
  stop(moved);
}

}  // namespace

void MoveToPosition::MoveObject(engine::Object* target) {
  // Paid only when there is something to move.
  if (!target) return logNotMoved("the move has no target; nothing charged");
  if (!movedObject()) return logNotMoved("no vehicle is being driven; nothing charged");
  engine::PreferenceStore& prefs = app().prefs();
  const std::int32_t money = prefs.getInt(keys::GameScore);
  if (money < moveMoneyValue) {
    notEnoughMoneyPnaleAlert->setActive(true);
    return;
  }
  CanvasFadeObjectPinpong->setActive(true);
  prefs.setInt(keys::GameScore, balanceAfter(money, -std::int64_t{moveMoneyValue}));
  startSequence(setPosition(target));
}

void MoveToPosition::SetMoveType(std::int32_t mtype) { type = mtype == 0 ? vehicle : character; }

engine::Sequence MoveToPosition::setPosition(engine::Object* target) {
  co_await engine::waitSeconds(moveWait);
  engine::Object* moved = movedObject();
  if (!moved || !target) {
    logNotMoved(target ? "no vehicle is being driven" : "the move has no target");
    co_return;
  }
  place(*moved, *target);
}

void MoveToPosition::setTarget() {
  if (!miniMap || !vcChanger || !vcChanger->activeCar) return;
  miniMap->setTarget(&vcChanger->activeCar->object());
}

void MoveToPosition::setCharacterTarget() {
  if (miniMap && characterObject()) miniMap->setTarget(characterObject());
}

engine::Object* MoveToPosition::movedObject() const {
  if (type == character) return characterObject();
  return vcChanger->activeCar ? &vcChanger->activeCar->object() : nullptr;
}

engine::Object* MoveToPosition::characterObject() const {
  return vcChanger->character ? &vcChanger->character->object() : nullptr;
}

void MoveToPosition::logNotMoved(const char* why) const {
  if (auto* log = scene().context().log) log->warning("{}: nothing moved: {}", object().path(), why);
}

}  // namespace game

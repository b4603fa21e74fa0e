/*
 * Enters the joint in its scene's physics world when enabled and takes it out when disabled or
 * destroyed; a null handle turns a second removal into a no-op.
 */
#include "engine/physics/ball_joint.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

void BallJoint::onEnabled() {
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->add(*this);
}

void BallJoint::onDisabled() {
  if (!handle_) return;
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->remove(*this);
}

void BallJoint::onDestroyed() {
  if (!handle_) return;
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->remove(*this);
}

}  // namespace engine

/*
 * Registers the wheel with its scene's physics world when enabled and removes it when disabled or
 * destroyed, skipping removal while it has no handle.
 */
#include "engine/physics/wheel.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Wheel::onEnabled() {
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->add(*this);
}

void Wheel::onDisabled() {
  if (!handle_) return;
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->remove(*this);
}

void Wheel::onDestroyed() {
  if (!handle_) return;
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->remove(*this);
}

}  // namespace engine

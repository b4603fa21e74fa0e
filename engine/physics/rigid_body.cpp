/*
 * Passes velocity, force and torque requests on to the Bullet body in the record that handle_
 * points to. Calls that change motion get their body through dynamicBody(), so they do nothing
 * while the component is unregistered or its record is kinematic, and they drop vectors that are
 * not finite. Readers go to the record directly, so they also answer for kinematic bodies, and
 * give zero or false without a record. Enabling registers the component with its scene's world;
 * disabling or destroying it takes it out again.
 */
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

// The simulated body of a registered dynamic component; nullptr otherwise
// (kinematic bodies are moved through their objects, not by forces).
btRigidBody* dynamicBody(void* handle) {
  auto* rec = static_cast<detail::BodyRec*>(handle);
  // This tests the record's flag, not isKinematic, so a call to setKinematic() does not change
  // which requests are accepted until the record is updated.
  return rec && !rec->kinematic ? rec->body.get() : nullptr;
}

// Bullet stores the inverse mass, with 0 standing for a body that forces can't move; returning 0
// there avoids a division by zero.
float massOf(const btRigidBody& body) { return body.getInvMass() > 0 ? 1 / body.getInvMass() : 0; }

// The world inertia tensor times a vector: turns angular accelerations and
// velocity changes into torques and torque impulses.
btVector3 inertiaTimes(const btRigidBody& body, Vec3 v) {
  const btVector3& inverse = body.getInvInertiaDiagLocal();
  const btMatrix3x3& basis = body.getWorldTransform().getBasis();
  // The inverse inertia is diagonal only in the body's own axes, so the vector is rotated into
  // them (the transpose of a rotation is its inverse), scaled, and rotated back. An inverse of 0.5
  // turns a local 3 into 6; an inverse of 0 gives 0.
  btVector3 local = basis.transpose() * toBullet(v);
  for (int axis = 0; axis < 3; ++axis) local[axis] = inverse[axis] > 0 ? local[axis] / inverse[axis] : 0;
  return basis * local;
}

}  // namespace

Vec3 RigidBody::velocity() const {
  const auto* rec = static_cast<const detail::BodyRec*>(handle_);
  return rec ? toVec3(rec->body->getLinearVelocity()) : Vec3(0);
}

void RigidBody::setVelocity(Vec3 velocity) {
  btRigidBody* body = dynamicBody(handle_);
  if (!body || !finite(velocity)) return;
  // Bullet stores a set velocity as given, so the factor is applied here to keep locked axes
  // still: (3, 5, 2) with factor (1, 0, 1) becomes (3, 0, 2).
  body->setLinearVelocity(toBullet(velocity) * body->getLinearFactor());
  body->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
  const auto* rec = static_cast<const detail::BodyRec*>(handle_);
  return rec ? toVec3(rec->body->getAngularVelocity()) : Vec3(0);
}

void RigidBody::setAngularVelocity(Vec3 velocity) {
  btRigidBody* body = dynamicBody(handle_);
  if (!body || !finite(velocity)) return;
  body->setAngularVelocity(toBullet(velocity) * body->getAngularFactor());
  body->activate(true);
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
  btRigidBody* body = dynamicBody(handle_);
  if (!body || !finite(force)) return;
  const btVector3 f = toBullet(force);
  switch (mode) {
    case ForceMode::force:
      body->applyCentralForce(f);
      break;
    case ForceMode::acceleration:
      // The solver divides by mass again, so mass cancels out: 2 on a body of mass 4 is a force of
      // 8, which still accelerates it by 2.
      body->applyCentralForce(f * massOf(*body));
      break;
    case ForceMode::impulse:
      body->applyCentralImpulse(f);
      break;
    case ForceMode::velocityChange:
      body->applyCentralImpulse(f * massOf(*body));
      break;
  }
  // Bullet does not wake a sleeping body when a force is applied, and the solver would leave it at
  // rest.
  body->activate(true);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  btRigidBody* body = dynamicBody(handle_);
  if (!body || !finite(force) || !finite(worldPoint)) return;
  // Bullet takes the point as an offset from the centre of mass, in world axes; a zero offset
  // gives no spin.
  const btVector3 at = toBullet(worldPoint) - body->getCenterOfMassPosition();
  const btVector3 f = toBullet(force);
  switch (mode) {
    case ForceMode::force:
      body->applyForce(f, at);
      break;
    case ForceMode::acceleration:
      // Only mass is cancelled here; the resulting spin still depends on the body's inertia.
      body->applyForce(f * massOf(*body), at);
      break;
    case ForceMode::impulse:
      body->applyImpulse(f, at);
      break;
    case ForceMode::velocityChange:
      body->applyImpulse(f * massOf(*body), at);
      break;
  }
  body->activate(true);
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* body = dynamicBody(handle_);
  if (!body || !finite(torque)) return;
  switch (mode) {
    case ForceMode::force:
      body->applyTorque(toBullet(torque));
      break;
    case ForceMode::acceleration:
      body->applyTorque(inertiaTimes(*body, torque));
      break;
    case ForceMode::impulse:
      body->applyTorqueImpulse(toBullet(torque));
      break;
    case ForceMode::velocityChange:
      body->applyTorqueImpulse(inertiaTimes(*body, torque));
      break;
  }
  body->activate(true);
}

// Both take effect at the next step, when the world reads the fields.
void RigidBody::setKinematic(bool kinematic) { isKinematic = kinematic; }
void RigidBody::setCenterOfMass(Vec3 local) { centerOfMass = local; }

// Negative when the body moves against its object's forward direction.
float RigidBody::forwardSpeed() const { return glm::dot(velocity(), object().forward()); }

bool RigidBody::sleeping() const {
  const auto* rec = static_cast<const detail::BodyRec*>(handle_);
  return rec && rec->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
  if (btRigidBody* body = dynamicBody(handle_)) body->activate(true);
}

void RigidBody::onEnabled() {
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->add(*this);
}

void RigidBody::onDisabled() {
  // Without a record there is nothing to remove, as when the scene had no world on enabling.
  if (!handle_) return;
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->remove(*this);
}

void RigidBody::onDestroyed() {
  if (!handle_) return;
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->remove(*this);
}

}  // namespace engine

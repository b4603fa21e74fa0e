/*
 * Registers the physics component types under string names, pairing each field's string with a
 * pointer to the member. Values that a component computes are registered read-only, through small
 * functions that call its getters. The strings are independent of the C++ names, so renaming a
 * member does not rename its entry.
 */
#include "engine/physics/physics_types.h"

#include "engine/core/reflection.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/show_while_inside.h"
#include "engine/physics/tag_volume_events.h"
#include "engine/physics/wheel.h"

namespace engine {

void registerPhysicsTypes(Registry& registry) {
  // The world builds its shape from these values when the collider is enabled, whereas heightAt
  // reads `resolution`, `size` and `heights` afresh on each call.
  registry.add<Collider>("Collider")
      .field("shape", &Collider::shape)
      .field("center", &Collider::center)
      .field("size", &Collider::size)
      .field("radius", &Collider::radius)
      .field("height", &Collider::height)
      .field("isTrigger", &Collider::isTrigger)
      .field("friction", &Collider::friction)
      .field("restitution", &Collider::restitution)
      .field("resolution", &Collider::resolution)
      .field("heights", &Collider::heights);
  // The world keeps its own copy of the settable values and compares the two in applySettings, so
  // a plain write to the member is enough to be noticed there.
  registry.add<RigidBody>("RigidBody")
      .field("mass", &RigidBody::mass)
      .field("isKinematic", &RigidBody::isKinematic)
      .field("useGravity", &RigidBody::useGravity)
      .field("drag", &RigidBody::drag)
      .field("angularDrag", &RigidBody::angularDrag)
      .field("freezePosition", &RigidBody::freezePosition)
      .field("freezeRotation", &RigidBody::freezeRotation)
      .field("centerOfMass", &RigidBody::centerOfMass)
      .readOnly("velocity", [](const RigidBody& body) { return body.velocity(); })
      .readOnly("forwardSpeed", [](const RigidBody& body) { return body.forwardSpeed(); });
  // syncJoints follows later changes to `connectedBody` and to both limits, but reads the two
  // anchors only when it makes a constraint.
  registry.add<BallJoint>("BallJoint")
      .field("connectedBody", &BallJoint::connectedBody)
      .field("anchor", &BallJoint::anchor)
      .field("connectedAnchor", &BallJoint::connectedAnchor)
      .field("swingLimit", &BallJoint::swingLimit)
      .field("twistLimit", &BallJoint::twistLimit);
  // Unlike the settings above it, `grounded` has no setter here; the world also clears it when the
  // wheel is removed.
  registry.add<Wheel>("Wheel")
      .field("radius", &Wheel::radius)
      .field("suspensionDistance", &Wheel::suspensionDistance)
      .field("suspensionStiffness", &Wheel::suspensionStiffness)
      .field("suspensionDamping", &Wheel::suspensionDamping)
      .field("friction", &Wheel::friction)
      .field("motorTorque", &Wheel::motorTorque)
      .field("brakeTorque", &Wheel::brakeTorque)
      .field("steerAngle", &Wheel::steerAngle)
      .readOnly("grounded", [](const Wheel& wheel) { return wheel.grounded(); });
  registry.add<TagVolumeEvents>("TagVolumeEvents")
      .field("tag", &TagVolumeEvents::tag)
      .field("onEnter", &TagVolumeEvents::onEnter)
      .field("onLeave", &TagVolumeEvents::onLeave);
  registry.add<ShowWhileInside>("ShowWhileInside")
      .field("tag", &ShowWhileInside::tag)
      .field("shown", &ShowWhileInside::shown);
}

}  // namespace engine

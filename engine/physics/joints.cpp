// Ball-and-socket joints: a cone-twist constraint, or a plain point-to-point
// one when neither swing nor twist is limited.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/object.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

// Bullet twists about a joint frame's X axis; ours is the object's +Y.
const Quat kTwistAxisFromY = glm::angleAxis(glm::half_pi<float>(), Vec3(0, 0, 1));
// Bullet's cone misbehaves at a half-turn; a limit this wide is as good as none.
constexpr float kWidestLimit = 175;
// A joint's point and its limits pull against each other when a limit is hit
// hard; the solver's usual 10 rounds leave the anchor gaping by centimetres.
constexpr int kJointIterations = 40;

float limit(float degrees) { return std::isfinite(degrees) ? std::clamp(degrees, 0.0f, 180.0f) : 180.0f; }

bool unlimited(float swing, float twist) { return swing >= 180 && twist >= 180; }

void setLimits(btConeTwistConstraint& cone, float swing, float twist) {
  const float swingSpan = glm::radians(std::min(swing, kWidestLimit));
  cone.setLimit(swingSpan, swingSpan, glm::radians(std::min(twist, kWidestLimit)));
}

}  // namespace

void PhysicsWorld::Impl::destroyConstraint(JointRec& joint) {
  if (!joint.constraint) return;
  world->removeConstraint(joint.constraint.get());
  joint.constraint.reset();
  for (BodyRec* body : {joint.a, joint.b})
    if (body && !body->kinematic) body->body->activate(true);
  joint.a = joint.b = nullptr;
  joint.connected = nullptr;
}

void PhysicsWorld::Impl::destroyJointsOf(const BodyRec& body) {
  for (auto& joint : joints)
    if (joint->a == &body || joint->b == &body) destroyConstraint(*joint);
}

// Makes, remakes or drops each joint's constraint as its bodies come and go.
// A joint is made where its objects stand: with a connected body the two
// anchors are pulled together; without one the anchor is held where it is.
void PhysicsWorld::Impl::syncJoints() {
  for (auto& owned : joints) {
    JointRec& joint = *owned;
    const BallJoint& c = *joint.component;
    const RigidBody* own = c.object().findInParents<RigidBody>();
    BodyRec* a = own ? static_cast<BodyRec*>(own->handle_) : nullptr;
    RigidBody* connected = c.connectedBody;
    BodyRec* b = nullptr;
    if (connected && connected != joint.connectedGone) b = static_cast<BodyRec*>(connected->handle_);
    const bool ready = a && (!connected || b) && a != b;
    const float swing = limit(c.swingLimit), twist = limit(c.twistLimit);
    if (joint.constraint && (!ready || joint.a != a || joint.b != b || joint.connected != connected ||
                             unlimited(swing, twist) != unlimited(joint.swing, joint.twist)))
      destroyConstraint(joint);
    if (!ready) continue;
    if (joint.constraint) {
      if (swing != joint.swing || twist != joint.twist) {
        if (!unlimited(swing, twist))
          setLimits(static_cast<btConeTwistConstraint&>(*joint.constraint), swing, twist);
        joint.swing = swing;
        joint.twist = twist;
      }
      continue;
    }
    const Vec3 anchor = c.object().transformPoint(c.anchor);
    const Quat axes = c.object().rotation() * kTwistAxisFromY;
    if (!finite(anchor) || !finite(axes)) continue;
    // Without a connected body the joint holds on to the world's fixed body,
    // where the anchor stands now.
    btRigidBody& bodyA = *a->body;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    const btTransform frameA = bodyA.getWorldTransform().inverse() * toBullet(anchor, axes);
    btTransform frameB = toBullet(anchor, axes);
    if (b) {
      const Vec3 pivot = connected->object().transformPoint(c.connectedAnchor);
      if (!finite(pivot)) continue;
      frameB = bodyB.getWorldTransform().inverse() * toBullet(pivot, axes);
    }
    if (unlimited(swing, twist)) {
      joint.constraint =
          std::make_unique<btPoint2PointConstraint>(bodyA, bodyB, frameA.getOrigin(), frameB.getOrigin());
    } else {
      auto cone = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
      setLimits(*cone, swing, twist);
      joint.constraint = std::move(cone);
    }
    joint.constraint->setOverrideNumSolverIterations(kJointIterations);
    world->addConstraint(joint.constraint.get(), true);
    joint.a = a;
    joint.b = b;
    joint.connected = connected;
    joint.swing = swing;
    joint.twist = twist;
    for (BodyRec* body : {a, b})
      if (body && !body->kinematic) body->body->activate(true);
  }
}

}  // namespace engine

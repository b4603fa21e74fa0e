#pragma once

namespace engine {

class Registry;

// Registers Collider, RigidBody, BallJoint and Wheel with their scene fields.
void registerPhysicsTypes(Registry& registry);

}  // namespace engine

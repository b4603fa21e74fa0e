#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class BallJoint;
class Collider;
class Log;
class Object;
class RigidBody;
class Scene;
class Wheel;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
};

// The simulation of one scene. Components register themselves while enabled
// on an object active in the scene; the frame loop calls step() once per
// fixed step, after the fixed-step callbacks. A step brings bodies to moved
// objects, simulates, brings objects to the bodies, then reports collisions
// that began and trigger enter, stay (every later step of overlap) and leave
// (also when either side is deactivated or destroyed). The world must outlive
// the components registered with it.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Log* log);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the scene a component is in; nullptr when it has none.
  static PhysicsWorld* of(const Scene& scene);

  void step(float seconds);
  // The simulation alone (wheels and the solver), with no syncing of objects
  // and no callbacks: what benchmarks compare a full step against.
  void simulateOnly(float seconds);

  Vec3 gravity() const;
  void setGravity(Vec3 gravity);
  // Layers 0 to 31; every pair collides unless told otherwise.
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  // The nearest hit along a ray against colliders whose layer is in the mask
  // (triggers are ignored), as the world stood after the last step; false
  // when nothing is hit. A collider under a body has the body's layer.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
               RaycastHit& hit) const;
  // The first collider that a sphere of `radius` meets when swept from
  // `origin` along `direction` for at most `maxDistance`, on the layers of
  // the mask (triggers are ignored), as the world stood after the last step.
  // Colliders on the objects in `ignore`, or on their descendants, are
  // skipped; so is a body whose object is among them. The hit's distance is
  // how far the sphere's centre travelled before touching, its point the
  // point of contact and its normal points back towards the sphere. False
  // when nothing is met; a sphere that already overlaps a collider at the
  // origin may or may not report it.
  bool sphereCast(Vec3 origin, Vec3 direction, float maxDistance, float radius, std::uint32_t layerMask,
                  std::span<const Object* const> ignore, RaycastHit& hit) const;

  // Registration, from the components' enable and disable callbacks.
  void add(Collider& collider);
  void remove(Collider& collider);
  void add(RigidBody& body);
  void remove(RigidBody& body);
  void add(BallJoint& joint);
  void remove(BallJoint& joint);
  void add(Wheel& wheel);
  void remove(Wheel& wheel);

  std::size_t bodyCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;
class PhysicsWorld;

// A collision shape on an object. Without a RigidBody on the object or a
// parent it is static; with one it is part of that body. A trigger detects
// overlaps (trigger enter / stay / leave callbacks on both sides' components)
// and pushes nothing.
class Collider : public Component {
 public:
  enum Shape : std::int32_t { box = 0, sphere = 1, capsule = 2, cylinder = 3, heightField = 4 };

  // Shape parameters, in the object's local space (scaled by its world scale).
  // They are read when the collider is enabled: re-enable it to apply changes.
  std::int32_t shape = box;
  Vec3 center{0};       // offset of the shape from the object's origin
  Vec3 size{1};         // box: full extents
  float radius = 0.5f;  // sphere, capsule, cylinder
  float height = 2;     // capsule and cylinder: full height along local Y
  bool isTrigger = false;
  float friction = 0.6f;
  float restitution = 0;
  // Height field: `resolution` x `resolution` samples (row by row along +Z,
  // each row along +X) spanning `size.x` by `size.z`, centred on the object;
  // heights in metres.
  std::int32_t resolution = 0;
  std::vector<float> heights;

  // The body this collider is part of (or, for a trigger, rides along with);
  // nullptr for a static collider or one not in a world.
  RigidBody* body() const;
  // The object that stands for this collider's body: the RigidBody's object,
  // or the collider's own object when it has no body.
  Object& bodyObject() const;
  // Ground height of a height field at a world point (x, z); 0 outside.
  float heightAt(float worldX, float worldZ) const;

 protected:
  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

 private:
  friend class PhysicsWorld;
  void* handle_ = nullptr;  // the world's record of this collider
};

}  // namespace engine

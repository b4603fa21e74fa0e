/*
 * Ties a collider to its scene's physics world and answers queries about it. Enabling adds it,
 * disabling or destroying removes it, and the handle set by the world tells whether there is
 * anything to remove. The body is looked up through that handle, while ground height is worked out
 * from the component's own samples and needs no world.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine {

RigidBody* Collider::body() const {
  const auto* rec = static_cast<const detail::ColliderRec*>(handle_);
  return rec && rec->body ? rec->body->component : nullptr;
}

Object& Collider::bodyObject() const {
  const RigidBody* rigidBody = body();
  return rigidBody ? rigidBody->object() : object();
}

// Bilinear over each cell's two triangles, split along the diagonal from
// (x + 1, z) to (x, z + 1) as Bullet's height field is.
float Collider::heightAt(float worldX, float worldZ) const {
  const std::int64_t samples = resolution;
  if (shape != heightField || samples < 2 || static_cast<std::int64_t>(heights.size()) != samples * samples ||
      !(size.x > 0) || !(size.z > 0))
    return 0;
  const Object& o = object();
  const Vec3 scale = o.lossyScale();
  if (scale.x == 0 || scale.y == 0 || scale.z == 0) return 0;
  const Vec3 origin = o.position();
  // The query point borrows the origin's height, so the offset is level before it is turned and
  // scaled into local space.
  const Vec3 local =
      glm::conjugate(o.rotation()) * (Vec3(worldX, origin.y, worldZ) - origin) / scale - center;
  const float cells = static_cast<float>(samples - 1);
  // With 5 samples over a size of 8, local x = 1 gives (1 + 4) / 8 * 4 = 2.5: halfway through cell
  // 2.
  const float gx = (local.x + size.x * 0.5f) / size.x * cells;
  const float gz = (local.z + size.z * 0.5f) / size.z * cells;
  // Phrased so that NaN fails the test too.
  if (!(gx >= 0 && gx <= cells && gz >= 0 && gz <= cells)) return 0;
  // On the far edge gx equals `cells`; the cap keeps ix + 1 a valid sample and lets fx reach 1.
  const auto ix = std::min(static_cast<std::int64_t>(gx), samples - 2);
  const auto iz = std::min(static_cast<std::int64_t>(gz), samples - 2);
  const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
  const auto at = [&](std::int64_t x, std::int64_t z) {
    return heights[static_cast<std::size_t>(z * samples + x)];
  };
  const float h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1), h11 = at(ix + 1, iz + 1);
  const float h = fx + fz <= 1 ? h00 + fx * (h10 - h00) + fz * (h01 - h00)
                               : h11 + (1 - fx) * (h01 - h11) + (1 - fz) * (h10 - h11);
  return o.transformPoint(center + Vec3(local.x, h, local.z)).y;
}

void Collider::onEnabled() {
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->add(*this);
}

void Collider::onDisabled() {
  if (!handle_) return;
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->remove(*this);
}

void Collider::onDestroyed() {
  if (!handle_) return;
  if (PhysicsWorld* world = PhysicsWorld::of(scene())) world->remove(*this);
}

}  // namespace engine

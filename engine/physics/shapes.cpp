// Bullet shapes from collider settings.

#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

constexpr float kMinSize = 0.001f;  // metres; smaller or invalid sizes are clamped to this

// A size that Bullet can use; `bad` is set when the value had to be clamped.
float usable(float value, bool& bad) {
  // The finite test also catches NaN and infinity. `bad` is only ever set here, not reset, so one
  // flag can gather several calls.
  if (std::isfinite(value) && value >= kMinSize) return value;
  bad = true;
  return kMinSize;
}

std::unique_ptr<btCollisionShape> heightField(const Collider& c, Vec3 scale, std::vector<float>& heights,
                                              Vec3& offset, Log* log) {
  const std::int64_t resolution = c.resolution;
  // Two samples per side is the minimum, since the width is divided by samples - 1 below. The
  // product is taken in 64 bits.
  if (resolution < 2 || static_cast<std::int64_t>(c.heights.size()) != resolution * resolution) {
    if (log)
      log->error("{}: a height field of resolution {} needs {} heights, it has {}", c.object().path(),
                 resolution, resolution < 0 ? 0 : resolution * resolution, c.heights.size());
    return nullptr;
  }
  // A NaN would spoil the ordering that minmax_element relies on, and with it the bounds given to
  // Bullet.
  if (!std::all_of(c.heights.begin(), c.heights.end(), [](float h) { return std::isfinite(h); })) {
    if (log) log->error("{}: a height field has heights that are not numbers", c.object().path());
    return nullptr;
  }
  bool bad = false;
  const float width = usable(c.size.x, bad);
  const float length = usable(c.size.z, bad);
  if (bad && log) log->warning("{}: a height field needs a positive size; clamped", c.object().path());
  // Bullet keeps a pointer to the samples instead of copying them, so this vector must not be
  // resized while the shape lives.
  heights = c.heights;
  // The bounds also set the offset: heights from 2 to 10 at scale 1 have their middle at 6, so the
  // shape is moved up by 6.
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  const int samples = static_cast<int>(resolution);
  auto shape =
      std::make_unique<btHeightfieldTerrainShape>(samples, samples, heights.data(), *low, *high, 1, false);
  // Samples sit one unit apart before scaling, so 5 samples across a width of 20 make 4 cells of 5
  // each.
  const float cells = static_cast<float>(samples - 1);
  shape->setLocalScaling(btVector3(width / cells * scale.x, scale.y, length / cells * scale.z));
  // Bullet centres the field on its middle height; the samples are heights above the object.
  offset = Vec3(0, (*low + *high) * 0.5f * scale.y, 0);
  return shape;
}

}  // namespace

std::unique_ptr<btCollisionShape> buildShape(const Collider& c, std::vector<float>& heights, Vec3& offset,
                                             Log* log) {
  offset = Vec3(0);
  // Mirrored objects have negative scale; only its size matters here, so -2 counts as 2.
  Vec3 scale = glm::abs(c.object().lossyScale());
  bool bad = false;
  for (int axis = 0; axis < 3; ++axis) scale[axis] = usable(scale[axis], bad);
  if (bad && log) log->warning("{}: a collider needs a positive scale; clamped", c.object().path());
  // Reset so that a clamped scale does not also raise the size warning at the end.
  bad = false;

  std::unique_ptr<btCollisionShape> shape;
  switch (c.shape) {
    case Collider::sphere: {
      // A Bullet sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3,
      // 2) becomes 1.5.
      const float radius = usable(c.radius, bad) * std::max({scale.x, scale.y, scale.z});
      shape = std::make_unique<btSphereShape>(radius);
      break;
    }
    case Collider::capsule: {
      const float radius = usable(c.radius, bad) * std::max(scale.x, scale.z);
      // The full height includes both caps: height 2 with radius 0.5 leaves 1 between the centres.
      // A height below the diameter gives 0, which is a plain sphere.
      const float height = usable(c.height, bad) * scale.y;
      // Bullet's height is the distance between the two end spheres' centres.
      shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2 * radius));
      break;
    }
    case Collider::cylinder: {
      const float radius = usable(c.radius, bad) * std::max(scale.x, scale.z);
      const float height = usable(c.height, bad) * scale.y;
      // Bullet takes half extents, hence half the height but the whole radius.
      shape = std::make_unique<btCylinderShape>(btVector3(radius, height * 0.5f, radius));
      break;
    }
    case Collider::heightField:
      // Returns directly because the helper logs its own clamping; it may return nullptr.
      return heightField(c, scale, heights, offset, log);
    // Placed ahead of the box case so that an unknown shape falls through into it.
    default:
      if (log) log->warning("{}: no collider shape {}; a box stands in", c.object().path(), c.shape);
      [[fallthrough]];
    case Collider::box: {
      const Vec3 size(usable(c.size.x, bad), usable(c.size.y, bad), usable(c.size.z, bad));
      shape = std::make_unique<btBoxShape>(toBullet(size * scale * 0.5f));
      break;
    }
  }
  if (bad && log) log->warning("{}: a collider needs positive sizes; clamped", c.object().path());
  return shape;
}

}  // namespace engine

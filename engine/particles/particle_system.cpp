/*
 * Simulates particles in a fixed pool whose first live_ entries are the live ones. Each late
 * frame, advance ages and moves them, then emits what rate owes; emitOne draws a point from
 * shapePoint and a heading from startDirection and fills the next free slot. Positions and
 * velocities are kept in world or object space according to worldSpace, and gravityPull gives its
 * result in that same space.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

namespace {

constexpr float kParticleGravity = 9.81f;
constexpr float kParticleTwoPi = 6.28318531f;

// Any unit vector at right angles to `axis`.
Vec3 perpendicularTo(Vec3 axis) {
  // An axis close to vertical is crossed with X instead of Y, since the cross product of nearly
  // parallel vectors is too short to normalize well. The test expects a unit axis.
  const Vec3 other = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  return glm::normalize(glm::cross(axis, other));
}

}  // namespace

// A xorshift generator: a state of zero would stay zero. Scaling the top 24 bits by 2^-24 keeps
// the result below 1 and exact in a float.
float ParticleRandom::unit() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
}

// An even height and an even angle spread directions evenly over the sphere, with no crowding at
// the poles.
Vec3 ParticleRandom::direction() {
  const float z = signedUnit();
  const float angle = unit() * kParticleTwoPi;
  const float across = std::sqrt(std::max(0.0f, 1 - z * z));
  return {across * std::cos(angle), across * std::sin(angle), z};
}

void ParticleSystem::setCapacity(std::int32_t count) {
  capacity = std::max(count, 0);
  std::vector<Particle> pool(static_cast<std::size_t>(capacity));
  // Shrinking keeps the front of the pool: with 80 live and a new capacity of 50, the last 30 are
  // lost.
  live_ = std::min(live_, pool.size());
  std::copy(pool_.begin(), pool_.begin() + static_cast<std::ptrdiff_t>(live_), pool.begin());
  pool_.swap(pool);
}

void ParticleSystem::onCreated() {
  setCapacity(capacity);
  random_.reseed(static_cast<std::uint32_t>(seed));
}

void ParticleSystem::onEnabled() {
  // Forgets the old place, so that an object moved while disabled leaves no trail of particles
  // across the gap.
  hasLastOrigin_ = false;
  owed_ = 0;
  if (burstOnEnable) burst();
}

void ParticleSystem::onDisabled() { clear(); }

void ParticleSystem::onLateFrame() {
  // A capacity written since (by a script or code) takes a new pool once.
  if (static_cast<std::size_t>(std::max(capacity, 0)) != pool_.size()) setCapacity(capacity);
  advance(time().frameTime);
}

float ParticleSystem::sizeAt(float lifeFraction) const {
  const float t = std::clamp(lifeFraction, 0.0f, 1.0f);
  return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::colorAt(float lifeFraction) const {
  return mixColors(startColor, endColor, std::clamp(lifeFraction, 0.0f, 1.0f));
}

Vec3 ParticleSystem::worldPosition(const Particle& particle) const {
  return worldSpace ? particle.position : object().transformPoint(particle.position);
}

Vec3 ParticleSystem::worldVelocity(const Particle& particle) const {
  return worldSpace ? particle.velocity : object().transformDirection(particle.velocity);
}

// Gravity pulls down in the world, whichever way a local system's object faces.
Vec3 ParticleSystem::gravityPull() const {
  const Vec3 pull(0, -kParticleGravity * gravity, 0);
  // A local system stores velocities in object space, so the world pull is turned back by the
  // object's rotation.
  return worldSpace ? pull : glm::inverse(object().rotation()) * pull;
}

void ParticleSystem::advance(float seconds) {
  if (seconds <= 0) return;
  const Vec3 pull = gravityPull();
  std::size_t i = 0;
  while (i < live_) {
    Particle& p = pool_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      // i stays put, so the particle moved into this slot is still aged in this step. Pool order
      // is not kept.
      p = pool_[--live_];  // the last live particle takes its place
      continue;
    }
    p.velocity += pull * seconds;
    p.position += p.velocity * seconds;
    ++i;
  }
  if (!playing || rate <= 0) {
    hasLastOrigin_ = false;
    return;
  }
  // The fraction carries over: rate 10 and a step of 0.25 owe 2.5, so 2 are emitted and 0.5 waits;
  // the next step owes 3.
  owed_ += rate * seconds;
  const auto due = static_cast<int>(owed_);
  owed_ -= static_cast<float>(due);
  // Spread over the step: each new particle left the emitter at its own
  // moment of it, and from where the emitter was then.
  for (int n = 0; n < due; ++n) {
    // With 2 due in 0.25 seconds, along is 0.5 and 1, and the ages are 0.125 and 0.
    const float along = (static_cast<float>(n) + 1) / static_cast<float>(due);
    emitOne((1 - along) * seconds, along);
  }
  lastOrigin_ = object().position();
  hasLastOrigin_ = true;
}

void ParticleSystem::emit(std::int32_t count) {
  for (std::int32_t n = 0; n < count; ++n) emitOne(0, 1);
}

Vec3 ParticleSystem::shapePoint(Vec3& outward) {
  switch (shape) {
    case sphere: {
      outward = random_.direction();
      // The cube root evens out the volume: a draw of 1/8 lands at half the radius, which encloses
      // 1/8 of the sphere.
      return outward * (radius * std::cbrt(random_.unit()));
    }
    case box:
      outward = direction;
      return {random_.signedUnit() * boxSize.x * 0.5f, random_.signedUnit() * boxSize.y * 0.5f,
              random_.signedUnit() * boxSize.z * 0.5f};
    case cone: {
      // A point on the base disc, at right angles to the direction.
      const Vec3 axis = glm::length(direction) > 0 ? glm::normalize(direction) : Vec3(0, 1, 0);
      const Vec3 side = perpendicularTo(axis);
      const Vec3 other = glm::cross(axis, side);
      const float angle = random_.unit() * kParticleTwoPi;
      // The square root does the same for area: a draw of 0.25 lands at half the radius.
      const float distance = radius * std::sqrt(random_.unit());
      outward = axis;
      return (side * std::cos(angle) + other * std::sin(angle)) * distance;
    }
    default:
      outward = random_.direction();
      return Vec3(0);
  }
}

Vec3 ParticleSystem::startDirection(Vec3 outward) {
  // A zero direction gives no heading, so the particle starts at rest.
  if (shape != cone) return glm::length(outward) > 0 ? glm::normalize(outward) : Vec3(0);
  // Within coneAngle of the axis, spread evenly over the cap of directions.
  const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
  // Evenness comes from drawing the cosine, not the angle: at coneAngle 90 a draw of 0.5 gives
  // cosine 0.5, 60 degrees off the axis.
  const float cosTheta = 1 - random_.unit() * (1 - cosMax);
  const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
  const float angle = random_.unit() * kParticleTwoPi;
  const Vec3 side = perpendicularTo(outward);
  const Vec3 other = glm::cross(outward, side);
  return outward * cosTheta + (side * std::cos(angle) + other * std::sin(angle)) * sinTheta;
}

void ParticleSystem::emitOne(float age, float along) {
  // A full pool drops new particles rather than replacing old ones.
  if (live_ >= pool_.size()) return;
  Vec3 outward(0);
  const Vec3 at = shapePoint(outward);
  const Vec3 heading = startDirection(outward);
  Particle& p = pool_[live_];
  p.lifetime = std::max(lifetime * (1 - lifetimeVariation * random_.unit()), 1e-4f);
  const float startSpeed = speed * (1 - speedVariation * random_.unit());
  if (worldSpace) {
    const Object& o = object();
    p.position = o.transformPoint(at);
    // If the emitter went from 0 to 4 in the step, along 0.25 shifts the particle back by 3, to 1.
    if (hasLastOrigin_) p.position += (lastOrigin_ - o.position()) * (1 - along);
    p.velocity = o.transformDirection(heading) * startSpeed;
  } else {
    p.position = at;
    p.velocity = heading * startSpeed;
  }
  // live_ has not been raised yet, so the slot stays free for the next particle.
  if (age >= p.lifetime) return;  // born and gone within the step
  p.age = age;
  p.velocity += gravityPull() * age;
  p.position += p.velocity * age;
  ++live_;
}

}  // namespace engine

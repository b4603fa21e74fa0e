/*
 * Describes the particle component to the registry, so that its settings can be read by name and
 * its operations called by name. The field list binds names to members, and a check function goes
 * with it, which looks at a whole component and throws a DecodeError at the first value out of
 * range. The error carries the field's path, such as "/rate", and the value found, so the names in
 * the check must match the names registered.
 */
#include "engine/particles/particle_types.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/reflection.h"
#include "engine/particles/particle_system.h"

namespace engine {

namespace {

// The most particles one system may hold: far more than a frame can draw
// on a phone, and a pool small enough never to exhaust memory by a typo.
constexpr int kMostParticles = 100000;

// NaN passes the first comparison, since NaN < 0 is false, and is caught by the finiteness test
// together with infinity. Zero is accepted.
void requireAtLeastZero(const char* field, float value) {
  if (value < 0 || !std::isfinite(value))
    throw DecodeError{std::string("/") + field, fmt::format("a number of at least 0, found {}", value)};
}

// Written as a negated range so that NaN, for which both comparisons are false, is refused as
// well. Both ends, 0 and 1, are allowed.
void requireFraction(const char* field, float value) {
  if (!(value >= 0 && value <= 1))
    throw DecodeError{std::string("/") + field, fmt::format("a fraction from 0 to 1, found {}", value)};
}

void checkParticleSystem(const ParticleSystem& system) {
  // The range test relies on the shapes being numbered without gaps from point to cone; a shape
  // added after cone needs this bound moved.
  if (system.shape < ParticleSystem::point || system.shape > ParticleSystem::cone)
    throw DecodeError{"/shape",
                      fmt::format("0 (point), 1 (sphere), 2 (box) or 3 (cone), found {}", system.shape)};
  // Both bounds are inclusive: 100000 passes and 100001 throws.
  if (system.capacity < 0 || system.capacity > kMostParticles)
    throw DecodeError{
        "/capacity", fmt::format("a particle count from 0 to {}, found {}", kMostParticles, system.capacity)};
  if (system.burstCount < 0)
    throw DecodeError{"/burstCount", fmt::format("a count of at least 0, found {}", system.burstCount)};
  // Zero is refused here, unlike for the rate or the sizes, because a particle's life fraction has
  // the lifetime as its divisor. NaN fails the comparison and is refused too.
  if (!(system.lifetime > 0))
    throw DecodeError{"/lifetime", fmt::format("seconds above 0, found {}", system.lifetime)};
  requireAtLeastZero("rate", system.rate);
  requireAtLeastZero("radius", system.radius);
  requireAtLeastZero("speed", system.speed);
  requireAtLeastZero("startSize", system.startSize);
  requireAtLeastZero("endSize", system.endSize);
  requireAtLeastZero("stretch", system.stretch);
  requireFraction("lifetimeVariation", system.lifetimeVariation);
  requireFraction("speedVariation", system.speedVariation);
  if (system.boxSize.x < 0 || system.boxSize.y < 0 || system.boxSize.z < 0)
    throw DecodeError{"/boxSize", "extents of at least 0"};
}

}  // namespace

void registerParticleTypes(Registry& registry) {
  // The live count is offered for reading, narrowed from size_t to a 32-bit integer.
  registry.add<ParticleSystem>("ParticleSystem")
      .field("shape", &ParticleSystem::shape)
      .field("radius", &ParticleSystem::radius)
      .field("boxSize", &ParticleSystem::boxSize)
      .field("coneAngle", &ParticleSystem::coneAngle)
      .field("direction", &ParticleSystem::direction)
      .field("rate", &ParticleSystem::rate)
      .field("burstCount", &ParticleSystem::burstCount)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
      .field("speed", &ParticleSystem::speed)
      .field("speedVariation", &ParticleSystem::speedVariation)
      .field("startSize", &ParticleSystem::startSize)
      .field("endSize", &ParticleSystem::endSize)
      .field("startColor", &ParticleSystem::startColor)
      .field("endColor", &ParticleSystem::endColor)
      .field("gravity", &ParticleSystem::gravity)
      .field("stretch", &ParticleSystem::stretch)
      .field("worldSpace", &ParticleSystem::worldSpace)
      .field("playing", &ParticleSystem::playing)
      .field("burstOnEnable", &ParticleSystem::burstOnEnable)
      .field("capacity", &ParticleSystem::capacity)
      .field("seed", &ParticleSystem::seed)
      .readOnly("liveCount", [](const ParticleSystem& s) { return static_cast<std::int32_t>(s.liveCount()); })
      .operation("Play", &ParticleSystem::play)
      .operation("Stop", &ParticleSystem::stop)
      .operation("Burst", &ParticleSystem::burst)
      .operation("Emit", &ParticleSystem::emit)
      .operation("Clear", &ParticleSystem::clear)
      .check(&checkParticleSystem);
}

}  // namespace engine

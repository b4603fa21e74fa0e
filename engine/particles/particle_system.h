#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// One live particle. Position and velocity are in world space, or in the
// emitter object's space when the system simulates locally.
struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
};

// A small deterministic random source (xorshift32), so a seeded system
// emits the same particles every run.
class ParticleRandom {
 public:
  explicit ParticleRandom(std::uint32_t seed = 1) { reseed(seed); }
  void reseed(std::uint32_t seed) { state_ = seed ? seed : 0x9E3779B9u; }
  // Uniform in [0, 1).
  float unit();
  // Uniform in [-1, 1).
  float signedUnit() { return unit() * 2 - 1; }
  // A direction uniformly over the unit sphere.
  Vec3 direction();

 private:
  std::uint32_t state_ = 1;
};

// Emits, moves and retires small camera-facing particles: rain, dust, mud,
// smoke. Particles leave an emitter shape at the object's pose with a start
// speed, fall by `gravity` times the world's 9.81 m/s², and fade from the
// start to the end size and colour over their lifetime. They live in a pool
// of `capacity` particles allocated when the system is created (or its
// capacity is set), never while it runs; emission beyond it is dropped.
//
// The simulation runs on scaled game time in the late per-frame step, so a
// time scale of 0 freezes it; a disabled system neither emits nor moves and
// loses its particles. While `playing`, it emits `rate` particles a second;
// Burst emits `burstCount` at once whether playing or not; with
// burstOnEnable so does each enabling, so an effect object that is shown
// (a breaking stone's pieces) can throw out a cloud once.
class ParticleSystem : public Component {
 public:
  enum Shape : std::int32_t { point = 0, sphere = 1, box = 2, cone = 3 };

  std::int32_t shape = point;
  float radius = 0.5f;      // sphere and cone: metres of the emitting disc or ball
  Vec3 boxSize{1};          // box: full extents
  float coneAngle = 25;     // cone: degrees from the direction to the cone's side
  Vec3 direction{0, 1, 0};  // box and cone: the object-space direction of the start speed
  float rate = 10;          // particles a second while playing
  std::int32_t burstCount = 10;
  float lifetime = 2;           // seconds
  float lifetimeVariation = 0;  // 0..1: a lifetime is up to this fraction shorter
  float speed = 1;              // metres a second at emission
  float speedVariation = 0;     // 0..1: a speed is up to this fraction lower
  float startSize = 0.2f;       // metres across
  float endSize = 0.2f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float gravity = 0;       // times the world's gravity
  float stretch = 0;       // seconds of velocity a particle is drawn long (streaks)
  bool worldSpace = true;  // false: particles move with the object
  bool playing = true;
  bool burstOnEnable = false;  // a burst each time the system is enabled (shown)
  std::int32_t capacity = 100;
  std::int32_t seed = 1;

  // Operations for scene wiring and other components.
  void play() { playing = true; }
  void stop() { playing = false; }
  void burst() { emit(burstCount); }
  // Emits `count` particles now, as many as the pool has room for.
  void emit(std::int32_t count);
  // Retires every live particle.
  void clear() { live_ = 0; }

  // A new pool of this many particles (at least 0), keeping the live ones
  // that fit.
  void setCapacity(std::int32_t count);
  // Advances the simulation by `seconds` of game time: ages, moves and
  // retires particles, then emits what the rate asks for over that time.
  void advance(float seconds);

  std::span<const Particle> particles() const { return {pool_.data(), live_}; }
  std::size_t liveCount() const { return live_; }
  std::size_t poolSize() const { return pool_.size(); }
  // A particle's size and colour at a fraction 0..1 of its life.
  float sizeAt(float lifeFraction) const;
  Color colorAt(float lifeFraction) const;
  // Where a particle is in the world (local particles follow the object).
  Vec3 worldPosition(const Particle& particle) const;
  // A particle's velocity in world space.
  Vec3 worldVelocity(const Particle& particle) const;

 protected:
  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  void onLateFrame() override;

 private:
  void emitOne(float age, float along);
  Vec3 shapePoint(Vec3& outward);
  // Gravity's acceleration in the space the particles move in.
  Vec3 gravityPull() const;
  Vec3 startDirection(Vec3 outward);

  std::vector<Particle> pool_;
  std::size_t live_ = 0;
  float owed_ = 0;  // fractional particles the rate has asked for
  ParticleRandom random_;
  Vec3 lastOrigin_{0};  // the object's world position at the last step
  bool hasLastOrigin_ = false;
};

}  // namespace engine

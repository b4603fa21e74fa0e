/*
 * Drives a particle system through a live scene and checks its counts, motion, looks and loading.
 * The fixture's emitter() adds an object with a still point emitter and starts the scene; a test
 * then changes public fields, calls emit() or burst(), and moves game time on in frames of 0.25 s.
 * At emitter()'s default lifetime of 100 s nothing retires within a test, which lets counts be
 * exact. The tests at the end go through SceneLoader instead, so the fields come from JSON.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_loader.h"
#include "engine/platform/temporary_folder.h"
#include "particle_fixture.h"

namespace particletest {
namespace {

// Fractions of a particle carry over between frames: at 10 per second a frame is worth 2.5, so one
// frame gives 2 and four give 10, where rounding each frame down would give 8. At 0.5 per second
// the first particle takes all eight frames.
TEST_F(ParticleTest, TheRateEmitsItsCountOverTime) {
  struct Case {
    float rate;
    int frames;  // of 0.25 s
    std::size_t expected;
  };
  for (const Case c : {Case{10, 4, 10}, Case{10, 1, 2}, Case{3, 8, 6}, Case{0, 8, 0}, Case{0.5f, 8, 1}}) {
    SCOPED_TRACE(c.rate);
    ParticleSystem& system = emitter(c.rate);
    frames(c.frames);
    EXPECT_EQ(system.liveCount(), c.expected);
    // Each case adds an emitter to the same scene, so the old one is removed first.
    system.object().destroy();
    scene.flushDestroys();
  }
}

TEST_F(ParticleTest, ABurstEmitsItsCountAtOnceEvenWhenStopped) {
  ParticleSystem& system = emitter(0);
  system.stop();
  system.burstCount = 25;
  system.burst();
  EXPECT_EQ(system.liveCount(), 25u);
  system.emit(5);
  EXPECT_EQ(system.liveCount(), 30u);
  frames(2);
  EXPECT_EQ(system.liveCount(), 30u);
}

TEST_F(ParticleTest, ParticlesRetireAtTheEndOfTheirLifetime) {
  ParticleSystem& system = emitter(0, 1.0f);
  system.emit(10);
  frames(3);  // 0.75 s
  EXPECT_EQ(system.liveCount(), 10u);
  frame();  // 1.0 s
  EXPECT_EQ(system.liveCount(), 0u);
}

TEST_F(ParticleTest, AStreamSettlesAtRateTimesLifetime) {
  ParticleSystem& system = emitter(20, 1.0f);
  frames(20);
  EXPECT_NEAR(static_cast<double>(system.liveCount()), 20.0, 1.0);
}

// Each frame offers 250 particles (1000 * 0.25 s) to 50 places, so the first frame already fills
// the pool.
TEST_F(ParticleTest, ThePoolCapsTheLiveCountAndDropsTheRest) {
  ParticleSystem& system = emitter(1000, 100, 50);
  EXPECT_EQ(system.poolSize(), 50u);
  frames(4);
  EXPECT_EQ(system.liveCount(), 50u);
  system.emit(10);
  EXPECT_EQ(system.liveCount(), 50u);
  // A new capacity is a new pool, taken up on the next step, keeping the
  // live particles that fit.
  system.capacity = 80;
  // The 50 live particles are kept and this frame's new ones fill the other 30 places.
  frame();
  EXPECT_EQ(system.poolSize(), 80u);
  EXPECT_EQ(system.liveCount(), 80u);
  // Unlike a write to the field, setCapacity() resizes within the call: no frame runs before the
  // count is read.
  system.setCapacity(30);
  EXPECT_EQ(system.liveCount(), 30u);
}

TEST_F(ParticleTest, GravityPullsParticlesDownAtItsFactor) {
  ParticleSystem& system = emitter(0);
  system.gravity = 2;
  system.emit(1);
  frames(4);  // 1 s of explicit Euler steps of 0.25 s
  const Particle& p = system.particles()[0];
  EXPECT_NEAR(p.velocity.y, -2 * 9.81f, 1e-3f);
  // Velocity is stepped before position, so the fall is 19.62 * 0.25 * 0.25 * (1 + 2 + 3 + 4) =
  // 12.3 m, beyond the 9.81 m of exact motion. Moving first would give 7.4 m and fail this check.
  EXPECT_LT(p.position.y, -9.81f);
  EXPECT_NEAR(p.position.x, 0, 1e-5f);
}

TEST_F(ParticleTest, SizeAndColourFollowTheLifeFraction) {
  ParticleSystem& system = emitter(0);
  system.startSize = 0.2f;
  system.endSize = 1.0f;
  system.startColor = {1, 0, 0, 1};
  system.endColor = {0, 0, 1, 0};
  struct Case {
    float fraction, size;
    Color color;
  };
  // Both are linear, alpha included: halfway, the size is 0.2 + 0.5 * 0.8 = 0.6. A fraction past 1
  // is held at the end values.
  for (const Case c : {Case{0, 0.2f, {1, 0, 0, 1}}, Case{0.5f, 0.6f, {0.5f, 0, 0.5f, 0.5f}},
                       Case{1, 1.0f, {0, 0, 1, 0}}, Case{2, 1.0f, {0, 0, 1, 0}}}) {
    SCOPED_TRACE(c.fraction);
    EXPECT_FLOAT_EQ(system.sizeAt(c.fraction), c.size);
    const Color color = system.colorAt(c.fraction);
    EXPECT_FLOAT_EQ(color.r, c.color.r);
    EXPECT_FLOAT_EQ(color.b, c.color.b);
    EXPECT_FLOAT_EQ(color.a, c.color.a);
  }
}

// A moving emitter leaves world-space particles where they were born, and
// carries local ones along.
TEST_F(ParticleTest, WorldParticlesStayBehindAMovingEmitterAndLocalOnesFollowIt) {
  for (bool world : {true, false}) {
    SCOPED_TRACE(world);
    ParticleSystem& system = emitter(0);
    system.worldSpace = world;
    system.emit(1);
    system.object().setPosition({10, 0, 0});
    frame();
    const Vec3 seen = system.worldPosition(system.particles()[0]);
    EXPECT_NEAR(seen.x, world ? 0.0f : 10.0f, 1e-4f);
    system.object().destroy();
    scene.flushDestroys();
  }
}

// A stream from an emitter that moved during the step is spread along its way.
TEST_F(ParticleTest, AStreamFromAMovingEmitterIsSpreadAlongItsWay) {
  ParticleSystem& system = emitter(40);
  // This frame gives the system a position to measure the next move from; clear() later drops its
  // ten particles but not that position.
  frame();
  system.object().setPosition({10, 0, 0});
  system.clear();
  frame();  // ten particles over the 10 m step
  ASSERT_EQ(system.liveCount(), 10u);
  float least = 100, most = -100;
  for (const Particle& p : system.particles()) {
    least = std::min(least, p.position.x);
    most = std::max(most, p.position.x);
  }
  // The ten are placed at tenths of the way, the first at 1 m and the last at the emitter's new
  // place.
  EXPECT_NEAR(least, 1.0f, 1e-3f);
  EXPECT_NEAR(most, 10.0f, 1e-3f);
}

TEST_F(ParticleTest, ATimeScaleOfZeroFreezesTheSystem) {
  ParticleSystem& system = emitter(10, 1.0f);
  system.gravity = 1;
  frames(2);
  const std::size_t count = system.liveCount();
  const Vec3 before = system.particles()[0].position;
  time.timeScale = 0;
  // At normal speed ten frames are 2.5 s, past the 1 s lifetime, so an unchanged count means
  // ageing has stopped as well as emission.
  frames(10);
  EXPECT_EQ(system.liveCount(), count);
  EXPECT_EQ(system.particles()[0].position, before);
}

TEST_F(ParticleTest, ADisabledSystemEmitsNothingAndLosesItsParticles) {
  ParticleSystem& system = emitter(10);
  frames(2);
  EXPECT_GT(system.liveCount(), 0u);
  system.setEnabled(false);
  EXPECT_EQ(system.liveCount(), 0u);
  frames(4);
  EXPECT_EQ(system.liveCount(), 0u);
  system.setEnabled(true);
  frames(4);
  // The second spent disabled is not made up for: only the four frames since enabling count, 4 *
  // 2.5 = 10.
  EXPECT_EQ(system.liveCount(), 10u);
}

// A system that bursts when enabled throws out a cloud each time it is
// shown, and nothing while hidden.
TEST_F(ParticleTest, BurstOnEnableBurstsEachTimeTheSystemIsShown) {
  Object& o = scene.createObject("Cloud");
  // Hidden before the component is added, so that scene.start() finds the system inactive and no
  // burst goes off.
  o.setActive(false);
  auto& system = o.addComponent<ParticleSystem>();
  system.rate = 0;
  system.burstCount = 12;
  system.burstOnEnable = true;
  system.lifetime = 0.5f;
  scene.start();
  frames(2);
  EXPECT_EQ(system.liveCount(), 0u);
  o.setActive(true);
  EXPECT_EQ(system.liveCount(), 12u);
  frames(2);
  EXPECT_EQ(system.liveCount(), 0u);
  o.setActive(false);
  o.setActive(true);
  EXPECT_EQ(system.liveCount(), 12u);
}

TEST_F(ParticleTest, StopEndsEmissionAndLiveParticlesLiveOn) {
  ParticleSystem& system = emitter(10, 10);
  frames(4);
  system.stop();
  frames(4);
  EXPECT_EQ(system.liveCount(), 10u);
  system.play();
  frames(4);
  // Ten more, not twenty: the stopped second is not caught up on, and nothing has reached the 10 s
  // lifetime.
  EXPECT_EQ(system.liveCount(), 20u);
}

// Each shape emits from within its bounds, with its speed along its direction.
TEST_F(ParticleTest, ShapesEmitWithinTheirBounds) {
  struct Case {
    std::int32_t shape;
    float farthest;  // from the emitter
  };
  // A box of size 4 has its corners sqrt(3) * 2 = 3.46 m out. No frame runs after emit(), so the
  // positions are those at birth, and speed 1 makes the velocity a unit direction.
  for (const Case c : {Case{ParticleSystem::point, 0}, Case{ParticleSystem::sphere, 2},
                       Case{ParticleSystem::box, 1.7321f * 2}, Case{ParticleSystem::cone, 2}}) {
    SCOPED_TRACE(c.shape);
    ParticleSystem& system = emitter(0);
    system.shape = c.shape;
    system.radius = 2;
    system.boxSize = Vec3(4);
    system.coneAngle = 20;
    system.direction = {0, 0, 1};
    system.speed = 1;
    system.emit(200);
    for (const Particle& p : system.particles()) {
      EXPECT_LE(glm::length(p.position), c.farthest + 1e-4f);
      EXPECT_NEAR(glm::length(p.velocity), 1, 1e-4f);
      if (c.shape == ParticleSystem::box) {
        EXPECT_NEAR(p.velocity.z, 1, 1e-5f);
      }
      if (c.shape == ParticleSystem::cone) {
        EXPECT_GE(p.velocity.z, std::cos(glm::radians(20.0f)) - 1e-4f);
      }
    }
    system.object().destroy();
    scene.flushDestroys();
  }
}

TEST_F(ParticleTest, TheSameSeedEmitsTheSameParticles) {
  ParticleSystem* systems[3]{};
  const std::int32_t seeds[3] = {7, 7, 8};
  for (int i = 0; i < 3; ++i) {
    auto& system = scene.createObject("Seeded").addComponent<ParticleSystem>();
    system.shape = ParticleSystem::sphere;
    system.seed = seeds[i];
    system.speed = 3;
    system.speedVariation = 0.5f;
    system.rate = 20;
    systems[i] = &system;
  }
  scene.start();
  frames(4);
  const auto positions = [](const ParticleSystem& system) {
    std::vector<Vec3> all;
    for (const Particle& p : system.particles()) all.push_back(p.position);
    return all;
  };
  // Guards the comparisons below: two empty lists would be equal and prove nothing.
  ASSERT_EQ(systems[0]->liveCount(), 20u);
  EXPECT_EQ(positions(*systems[0]), positions(*systems[1]));
  EXPECT_NE(positions(*systems[0]), positions(*systems[2]));
}

class ParticleSceneFileTest : public ParticleTest {
 protected:
  std::unique_ptr<Scene> build(const std::string& fields) {
    return loader.build(nlohmann::json::parse(R"({"name": "T", "objects": [{"name": "Rain", "components": [
        {"type": "ParticleSystem", "fields": )" +
                                              fields + "}]}]}"),
                        "scenes/test.json", {&registry, &time, &log, nullptr}, 0);
  }

  // Must stay declared ahead of the two members below, which are built from its path.
  TemporaryFolder content;
  Assets assets{content.path(), registry};
  SceneLoader loader{registry, assets, content.path()};
};

TEST_F(ParticleSceneFileTest, ASceneSetsTheFields) {
  auto built = build(R"({"shape": 2, "boxSize": [8, 1, 8], "rate": 300, "capacity": 600, "worldSpace": true,
      "startColor": [0.8, 0.9, 1, 0.5], "gravity": 0.5, "stretch": 0.03})");
  auto* system = built->findFirst<ParticleSystem>(true);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->shape, ParticleSystem::box);
  EXPECT_EQ(system->boxSize, Vec3(8, 1, 8));
  EXPECT_EQ(system->rate, 300);
  EXPECT_FLOAT_EQ(system->startColor.a, 0.5f);
  built->start();
  EXPECT_EQ(system->poolSize(), 600u);
}

TEST_F(ParticleSceneFileTest, ValuesNoSystemCanHaveAreContentErrors) {
  for (const char* fields :
       {R"({"rate": -1})", R"({"capacity": -5})", R"({"capacity": 10000000})", R"({"lifetime": 0})",
        R"({"shape": 7})", R"({"startSize": -0.1})", R"({"speedVariation": 1.5})", R"({"burstCount": -2})",
        R"({"boxSize": [1, -1, 1]})"}) {
    SCOPED_TRACE(fields);
    try {
      build(fields);
      // Reached only if build() did not throw; an exception of another type escapes the catch and
      // fails the test too.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      const std::string field = std::string(fields).substr(3, std::string(fields).find('"', 3) - 3);
      EXPECT_THAT(e.what(), ::testing::HasSubstr(field));
    }
  }
}

}  // namespace
}  // namespace particletest

#pragma once

#include <gtest/gtest.h>

#include "../core/core_fixture.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_types.h"

namespace particletest {

using namespace engine;

// A started scene with one emitter object; frames are 0.25 s of game time.
class ParticleTest : public coretest::SceneTest {
 protected:
  ParticleTest() { registerParticleTypes(registry); }

  // A point emitter that lives long and moves nothing unless asked.
  ParticleSystem& emitter(float rate, float lifetime = 100, int capacity = 1000) {
    Object& o = scene.createObject("Emitter");
    auto& system = o.addComponent<ParticleSystem>();
    system.rate = rate;
    system.lifetime = lifetime;
    system.capacity = capacity;
    system.speed = 0;
    scene.start();
    return system;
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
};

}  // namespace particletest

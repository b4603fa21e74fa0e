#pragma once

#include "engine/core/math.h"

namespace engine {

class Collider;

// A contact that began between two bodies, as each side's components hear it.
struct Collision {
  Collider* other = nullptr;  // the other side's collider
  Vec3 point{0};              // world position of the deepest contact point
  Vec3 normal{0};             // world normal, pointing from the other side to this one
  float impulse = 0;          // total impulse of the contact's first step, N·s
  Vec3 relativeVelocity{0};   // velocity of this side relative to the other, m/s
};

}  // namespace engine

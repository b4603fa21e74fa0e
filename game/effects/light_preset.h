#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace game {

// One key of a colour gradient: a day fraction (0 midnight .. 1 the next
// midnight) and the colour there.
struct LightColourKey {
  float time = 0;
  engine::Color colour{1, 1, 1, 1};

  static void describe(engine::RecordFields<LightColourKey>& fields) {
    fields.field("time", &LightColourKey::time).field("colour", &LightColourKey::colour);
  }
};

// The colour of a gradient at day fraction `t`: linear between the keys
// around it, the first key's colour before it and the last key's after it.
// Keys are in rising time order (checkLightPreset sees to it); no keys give
// white.
engine::Color evaluateGradient(const std::vector<LightColourKey>& keys, float t);

// The colours of the scene through a day, each a gradient over the day
// fraction: the ambient light, the light colour (the sun's, or the lamps'
// in a lamp preset) and the fog.
struct LightPreset : engine::Asset {
  std::vector<LightColourKey> AmbientColour;
  std::vector<LightColourKey> DirectionalColour;
  std::vector<LightColourKey> FogColour;
};

// Checks a loaded preset: each gradient has at least one key, with times
// from 0 to 1 each after the one before; throws engine::DecodeError.
void checkLightPreset(LightPreset& preset);

}  // namespace game

/*
 * Checks the colour gradients of a light preset and reads colours from them by day fraction.
 * evaluateGradient relies on the rising key order that checkLightPreset enforces.
 */
#include "game/effects/light_preset.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

namespace game {

engine::Color evaluateGradient(const std::vector<LightColourKey>& keys, float t) {
  if (keys.empty()) return {1, 1, 1, 1};
  if (t <= keys.front().time) return keys.front().colour;
  if (t >= keys.back().time) return keys.back().colour;
  // The returns above leave t strictly between the first and last times, so next is neither begin
  // nor end and next - 1 exists.
  const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float at, const LightColourKey& key) { return at < key.time; });
  const LightColourKey& b = *next;
  const LightColourKey& a = *(next - 1);
  // Keys at 0.25 and 0.75 with t = 0.4 give w = 0.15 / 0.5 = 0.3, which is 30% of the way from a
  // to b.
  const float w = (t - a.time) / (b.time - a.time);  // keys rise strictly, so the gap is above 0
  return engine::mixColors(a.colour, b.colour, w);
}

namespace {

void checkPresetGradient(const std::vector<LightColourKey>& keys, const char* name) {
  const std::string at = std::string("/") + name;
  if (keys.empty()) throw engine::DecodeError{at, "at least one colour key"};
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const float t = keys[k].time;
    const std::string keyAt = fmt::format("{}/{}/time", at, k);
    // The negated form also rejects NaN, which fails both comparisons.
    if (!(t >= 0 && t <= 1))
      throw engine::DecodeError{keyAt, fmt::format("a day fraction from 0 to 1, found {}", t)};
    if (k > 0 && t <= keys[k - 1].time)
      throw engine::DecodeError{
          keyAt, fmt::format("a time after the previous key's {}, found {}", keys[k - 1].time, t)};
  }
}

}  // namespace

void checkLightPreset(LightPreset& preset) {
  checkPresetGradient(preset.AmbientColour, "AmbientColour");
  checkPresetGradient(preset.DirectionalColour, "DirectionalColour");
  checkPresetGradient(preset.FogColour, "FogColour");
}

}  // namespace game

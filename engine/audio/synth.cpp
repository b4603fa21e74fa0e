/*
 * Builds mono clips sample by sample from sine waves and filtered noise, with sampleCount()
 * setting the length. The two looping sounds first pass their frequencies through wholeCycles(),
 * so the end of the buffer runs on into its start; the footstep and the beep fade to zero at the
 * end instead. Hum, whine and footstep are scaled to a set peak once summed. Noise takes an
 * explicit seed, so a clip depends only on its arguments. contentClips() exposes a table pairing
 * each clip's name with a maker of fixed length.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The frequency nearest `hz` that runs a whole number of cycles (at least
// one) over `count` samples.
double wholeCycles(double hz, std::size_t count) {
  // Asking for 6 Hz over 8820 samples (0.2 s) is 1.2 cycles, rounded to 1, so 5 Hz comes back.
  // Callers return early on an empty clip, because count is a divisor.
  const double cycles = std::max(1.0, std::round(hz * static_cast<double>(count) / kSampleRate));
  return cycles * kSampleRate / static_cast<double>(count);
}

// A small fixed generator: the same numbers on every platform and library.
class Noise {
 public:
  // Xorshift maps zero to zero, so a zero seed would repeat one value forever and is swapped for a
  // nonzero constant.
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  // Uniform in -1..1.
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_;
};

void normalise(std::vector<float>& samples, float peak) {
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  // A silent buffer has no peak to scale and would divide by zero.
  if (loudest <= 0) return;
  for (float& s : samples) s *= peak / loudest;
}

// Raised-cosine fades over `seconds` at both ends.
void fadeEnds(std::vector<float>& samples, float seconds) {
  // Capped at half the clip so that the two fades never overlap in a short one.
  const std::size_t n = std::min(sampleCount(seconds), samples.size() / 2);
  for (std::size_t i = 0; i < n; ++i) {
    const float g = 0.5f - 0.5f * static_cast<float>(std::cos(std::numbers::pi * static_cast<double>(i) / n));
    samples[i] *= g;
    samples[samples.size() - 1 - i] *= g;
  }
}

std::vector<float> contentHum() { return engineHum(2.0f); }
std::vector<float> contentWhine() { return hydraulicWhine(1.0f); }
std::vector<float> contentFootstep() { return footstep(1, 0.2f); }
std::vector<float> contentBeep() { return beep(880, 0.15f); }

constexpr ContentClip kContentClips[] = {
    {"engine_hum", "The engine's running hum, looped while the engine runs.", true, contentHum},
    {"hydraulic_whine", "The hydraulic pump's whine, looped while an arm moves.", true, contentWhine},
    {"footstep", "One footstep on firm ground.", false, contentFootstep},
    {"beep", "A short interface beep.", false, contentBeep},
};

}  // namespace

std::size_t sampleCount(float seconds) {
  // Zero, negative and NaN lengths all fail the comparison and give 0; 0.15 s gives 6615 samples.
  return seconds > 0 ? static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * kSampleRate)) : 0;
}

std::vector<float> engineHum(float seconds) {
  const std::size_t n = sampleCount(seconds);
  std::vector<float> out(n);
  if (n == 0) return out;
  const double f0 = wholeCycles(42, n);   // firing rate at idle
  const double lope = wholeCycles(6, n);  // uneven firing, heard as a throb
  const double rumble[] = {wholeCycles(17, n), wholeCycles(29, n), wholeCycles(71, n)};
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double s = 0;
    // Eight harmonics, weaker as k grows. Multiples of a whole-cycle f0 are whole-cycle too, so
    // the loop stays closed.
    for (int k = 1; k <= 8; ++k) s += std::sin(kTwoPi * f0 * k * t + 0.7 * k) / std::pow(k, 1.3);
    s *= 1 + 0.25 * std::sin(kTwoPi * lope * t);
    s += 0.35 * std::sin(kTwoPi * rumble[0] * t) + 0.2 * std::sin(kTwoPi * rumble[1] * t + 1.1) +
         0.1 * std::sin(kTwoPi * rumble[2] * t + 2.3);
    out[i] = static_cast<float>(s);
  }
  normalise(out, 0.8f);
  return out;
}

std::vector<float> hydraulicWhine(float seconds) {
  const std::size_t n = sampleCount(seconds);
  std::vector<float> out(n);
  if (n == 0) return out;
  const double f = wholeCycles(620, n);
  const double waver = wholeCycles(5, n);
  const double flow = wholeCycles(2400, n);  // the oil's hiss, a narrow band up high
  // The fixed seed gives the hiss the same phases on each call.
  Noise phases(7);
  double hissPhase[6];
  for (double& p : hissPhase) p = kTwoPi * phases.next();
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The waver's phase term returns to zero at the end, keeping the loop whole.
    const double phase = kTwoPi * f * t + 0.8 * std::sin(kTwoPi * waver * t);
    double s = std::sin(phase) + 0.4 * std::sin(2 * phase + 0.5) + 0.15 * std::sin(3 * phase + 1.3);
    // Six partials about 37 Hz apart: in a 1 s clip, 2400 to 2585 Hz.
    for (int k = 0; k < 6; ++k)
      s += 0.05 * std::sin(kTwoPi * (flow + k * wholeCycles(37, n)) * t + hissPhase[k]);
    out[i] = static_cast<float>(s);
  }
  normalise(out, 0.6f);
  return out;
}

std::vector<float> footstep(std::uint32_t seed, float seconds) {
  const std::size_t n = sampleCount(seconds);
  std::vector<float> out(n);
  if (n == 0) return out;
  Noise noise(seed);
  const double thud = 70 + 30 * (noise.next() + 1) / 2;  // a little different every step
  float low = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    low += 0.18f * (noise.next() - low);  // one-pole low-pass: grit, not hiss
    // Rises from 0 to 1 over the first 2 ms, so the step starts from silence instead of a jump.
    const double attack = std::min(1.0, t / 0.002);
    const double body =
        0.8 * low * std::exp(-t / 0.03) + 0.6 * std::sin(kTwoPi * thud * t) * std::exp(-t / 0.045);
    out[i] = static_cast<float>(attack * body);
  }
  normalise(out, 0.8f);
  // Ends on silence whatever the length.
  const std::size_t tail = std::min(sampleCount(0.005f), n);
  // Counts back from the end: i = 0 zeroes the last sample.
  for (std::size_t i = 0; i < tail; ++i) out[n - 1 - i] *= static_cast<float>(i) / tail;
  return out;
}

std::vector<float> beep(float frequency, float seconds) {
  const std::size_t n = sampleCount(seconds);
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i)
    out[i] = 0.5f * static_cast<float>(std::sin(kTwoPi * frequency * static_cast<double>(i) / kSampleRate));
  // The frequency is not fitted to whole cycles, so the fades are what bring both ends to zero.
  fadeEnds(out, 0.005f);
  return out;
}

std::span<const ContentClip> contentClips() { return kContentClips; }

}  // namespace engine::synth

#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The game's sounds, made in code: float samples in -1..1, mono, at
// kSampleRate. Every clip is the same from run to run, so the WAV files in
// the content folder can be checked against them.
namespace engine::synth {

inline constexpr int kSampleRate = 44100;

// Samples in `seconds`, rounded to the nearest whole sample.
std::size_t sampleCount(float seconds);

// A low diesel rumble with harmonics and a slow lope. Every component runs a
// whole number of cycles over the clip, so it loops without a seam.
std::vector<float> engineHum(float seconds);
// A hydraulic pump's whine with a slight waver; loops without a seam too.
std::vector<float> hydraulicWhine(float seconds);
// A short thud of filtered noise that dies away; the seed picks the noise.
std::vector<float> footstep(std::uint32_t seed, float seconds);
// A sine tone with short fades in and out, so it starts and ends without a click.
std::vector<float> beep(float frequency, float seconds);

// A clip the content folder ships as assets/audio/<name>.wav with its
// assets/audio/<name>.json, both written by scripts/make_sounds.
struct ContentClip {
  std::string_view name;
  std::string_view description;  // the asset file's comment line
  bool loops;                    // made to be played looping
  std::vector<float> (*make)();
};
std::span<const ContentClip> contentClips();

}  // namespace engine::synth

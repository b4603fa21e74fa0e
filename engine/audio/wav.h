#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace engine {

// A WAV file that cannot be read or written; the message names the file and
// what is wrong with it.
class WavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The sound of a 16-bit mono PCM WAV file.
struct WavSound {
  int sampleRate = 0;
  std::vector<std::int16_t> samples;

  float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

// A float sample in -1..1 as a 16-bit one: clamped, rounded; NaN is silence.
std::int16_t toPcm16(float sample);

// The bytes of a 16-bit mono PCM WAV file of `samples`.
std::vector<std::byte> encodeWav(std::span<const float> samples, int sampleRate);
void writeWav(const std::filesystem::path& file, std::span<const float> samples, int sampleRate);

// Reads a 16-bit mono PCM WAV file. Chunks other than "fmt " and "data" are
// skipped. Throws WavError when the bytes are not RIFF/WAVE, the format is
// anything else, or a chunk runs past the end of the file. `name` is the
// file's name for messages.
WavSound decodeWav(std::span<const std::byte> bytes, const std::string& name);
WavSound readWav(const std::filesystem::path& file);

}  // namespace engine

#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/core/math.h"
#include "engine/runtime/application.h"

namespace engine {

class Log;
class Scene;

// Plays the scene's audio model through OpenAL. Once a frame, after the
// frame's callbacks, it mirrors every AudioSource: one OpenAL source for the
// main clip (made the first time the source plays) and one for each one-shot,
// with the model's volume, pitch, loop and position. Clips are decoded from
// their WAV file under the content folder once each. An OpenAL source is
// freed in the frame its component goes.
//
// Positions are in the engine's axes (X right, Y up, Z forward); the listener
// stays at the origin facing +Z until setListener() moves it.
//
// Without a sound device it logs one line and does nothing.
class OpenAlBackend : public FrameSystem {
 public:
  enum class Device {
    system,    // the default output device
    loopback,  // no device: mixed on request into a buffer (renderLoopback), for tests and captures
  };
  struct Options {
    std::filesystem::path contentDir;
    Device device = Device::system;
    std::string deviceName;    // a named output device; empty for the default
    int loopbackRate = 44100;  // frames a second of the loopback device's output
  };

  OpenAlBackend(Log& log, Options options);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  // The OpenAL library offers the loopback device.
  static bool loopbackAvailable();

  // A device is open: sound is made.
  bool active() const;
  void render(Scene& scene) override;

  // Where the player hears from; `forward` and `up` need not be unit length.
  void setListener(Vec3 position, Vec3 forward, Vec3 up = {0, 1, 0});

  // Loopback device only: mixes the next out.size() / 2 frames of
  // interleaved stereo float samples. False, with `out` zeroed, otherwise.
  bool renderLoopback(std::span<float> out);

  // OpenAL sources held now (main clips and one-shots), and clips decoded.
  std::size_t voiceCount() const;
  std::size_t clipCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

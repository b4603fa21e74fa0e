#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_types.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace audiotest {

using namespace engine;

inline AudioClip makeClip(float length, std::string file = "assets/audio/test.wav") {
  AudioClip clip;
  clip.file = std::move(file);
  clip.length = length;
  return clip;
}

// A live scene built in code, driven frame by frame in the frame loop's order.
class AudioTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.25f;  // exact in binary, so clip ends land on known frames

  AudioTest() {
    registerAudioTypes(registry);
    log.setConsoleLevel(LogLevel::error);
  }

  // A source on a new object; configure it before the scene starts or before play().
  AudioSource& source(const AudioClip* clip, std::string name = "Emitter", Object* parent = nullptr) {
    auto& s = scene.createObject(std::move(name), parent).addComponent<AudioSource>();
    s.setClip(clip);
    return s;
  }

  void frame(float seconds = kFrame) {
    time.unscaledFrameTime = seconds;
    time.frameTime = seconds * time.timeScale;
    time.unscaledTime += seconds;
    time.time += time.frameTime;
    ++time.frameCount;
    scene.runFirstFrames();
    scene.runFrame();
    scene.runSequencesAndSchedules();
    scene.runLateFrame();
    scene.flushDestroys();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }

  Registry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};
};

}  // namespace audiotest

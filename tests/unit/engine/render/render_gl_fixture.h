#pragma once

// A hidden window with an OpenGL context under SDL's offscreen driver, shared
// by a test suite, and helpers to build small scenes and read pixels back.

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/window/window.h"

namespace engine::rendertest {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 180;

// A suite on a context of the given API: desktop OpenGL 3.3 core (GlTest)
// or OpenGL ES 3.0, as phones run it.
template <GlApi api>
class GlTestOn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    try {
      window_ = std::make_unique<Window>(
          WindowSettings{.width = kWidth, .height = kHeight, .resizable = false, .api = api});
    } catch (const WindowError& e) {
      error_ = e.what();
    }
  }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no OpenGL context: " << error_;
    scene.start();
  }

  Window& window() { return *window_; }

  // What the framebuffer holds at a pixel, counted from the top-left.
  static std::array<int, 3> pixelAt(int x, int y) {
    std::array<std::uint8_t, 4> p{};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2]};
  }
  static std::array<int, 3> expected(Vec3 color) {
    return {static_cast<int>(color.x * 255 + 0.5f), static_cast<int>(color.y * 255 + 0.5f),
            static_cast<int>(color.z * 255 + 0.5f)};
  }

  Object& camera(Vec3 position, Vec3 euler) {
    Object& o = scene.createObject("Camera");
    o.setPosition(position);
    o.setEuler(euler);
    o.addComponent<Camera>();
    return o;
  }
  // A sun shining straight down, and a flat sky of one colour with no
  // ambient light or fog.
  Environment& plainLighting(Color sky, Color ambient = {0, 0, 0, 1}, float sunIntensity = 1) {
    Object& sun = scene.createObject("Sun");
    sun.setEuler({90, 0, 0});
    sun.addComponent<Light>().intensity = sunIntensity;
    Object& o = scene.createObject("Environment");
    auto& env = o.addComponent<Environment>();
    env.skyColor = env.horizonColor = sky;
    env.ambient = ambient;
    env.fogDensity = 0;
    return env;
  }
  MeshRenderer& mesh(std::int32_t shape, Vec3 position, Vec3 size, Color color, const char* name = "Mesh") {
    Object& o = scene.createObject(name);
    o.setPosition(position);
    auto& m = o.addComponent<MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.ownMaterial().setColor(MaterialInstance::mainColor, color);
    return m;
  }
  void draw(Renderer& renderer) {
    renderer.setOutputSize(Vec2(kWidth, kHeight));
    renderer.render(scene);
    glFinish();
  }

  Registry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log, nullptr}};

 private:
  static inline std::unique_ptr<Window> window_;
  static inline std::string error_;
};

using GlTest = GlTestOn<GlApi::core33>;

}  // namespace engine::rendertest

// Each channel within `tolerance` of the expected one.
#define EXPECT_PIXEL_NEAR(actual, wanted, tolerance)                                        \
  do {                                                                                      \
    const auto a_ = (actual);                                                               \
    const auto w_ = (wanted);                                                               \
    for (int c_ = 0; c_ < 3; ++c_)                                                          \
      EXPECT_NEAR(a_[c_], w_[c_], tolerance)                                                \
          << "channel " << c_ << " of (" << a_[0] << ", " << a_[1] << ", " << a_[2] << ")"; \
  } while (0)

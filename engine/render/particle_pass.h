#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class ParticleSystem;

// What the particle pass needs of the frame's view and atmosphere.
struct ParticleView {
  glm::mat4 view{1};  // world to camera
  glm::mat4 viewProjection{1};
  Vec3 eye{0};
  Vec3 light{1};  // the tint of the ambient light and the sun, at most 1 a channel
  Vec3 fogColor{0};
  float fogDensity = 0;
};

// Draws the active particle systems of a scene as camera-facing quads, one
// instanced draw a system, farthest system first: alpha-blended over what is
// drawn, depth-tested without writing depth. The instances of a frame go
// into one buffer that grows only when a frame holds more particles than
// any before it. Needs a current OpenGL context.
class ParticlePass {
 public:
  explicit ParticlePass(ShaderDialect dialect);
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  // Draws the systems (enabled ones on active objects, as the frame gathered
  // them) into the bound framebuffer; counts its draws into `pass` and
  // returns the particles drawn. Leaves no program or vertex array bound.
  int draw(const std::vector<const ParticleSystem*>& systems, const ParticleView& view, PassCounts& pass);

 private:
  // One particle as the vertex shader reads it.
  struct Instance {
    Vec3 position{0};
    float size = 0;
    Vec3 stretch{0};
    std::uint32_t color = 0;  // RGBA, 8 bits a channel
  };
  struct Program {
    GLuint program = 0;
    GLint viewProjection = -1, cameraRight = -1, cameraUp = -1, cameraForward = -1, cameraPosition = -1,
          light = -1, fogColor = -1, fogDensity = -1;
  };
  // A system's run of instances in the buffer.
  struct Run {
    std::size_t first = 0, count = 0;
    float distance = 0;  // of its object from the eye
  };

  void gather(const std::vector<const ParticleSystem*>& systems, Vec3 eye);
  void fill(const ParticleSystem& system);
  void upload();
  void pointAt(std::size_t first) const;

  std::array<Program, 2> programs_{};  // without and with fog
  GLuint vao_ = 0, vbo_ = 0;
  std::size_t bufferInstances_ = 0;
  std::vector<Instance> instances_;
  std::vector<Run> runs_;
};

}  // namespace engine

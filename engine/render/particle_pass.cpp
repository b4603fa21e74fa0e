/*
 * Each frame, turns the particles of the given systems into one array of instances, uploads it and
 * draws it as blended quads. draw runs the steps in a fixed order: gather fills instances_ and
 * runs_, upload copies the instances to vbo_, and pointAt aims the attributes at each run before
 * its draw call. Only runs_ is sorted; the instances stay in gathering order, since a run carries
 * its own start.
 */
#include "engine/render/particle_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/gl_resources.h"
#include "engine/render/particle_shaders.h"

namespace engine {

namespace {

// Red goes in the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a, the order attribute 2 reads. The clamp keeps a channel from spilling into its neighbour: (1,
// 0.5, 0, 1) gives 255, 128, 0, 255, packed as 0xFF0080FF.
std::uint32_t packParticleColor(const Color& c) {
  const auto channel = [](float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16 | channel(c.a) << 24;
}

}  // namespace

ParticlePass::ParticlePass(ShaderDialect dialect) {
  // The index doubles as the value of FOG, and draw picks a program by the same index.
  for (std::size_t fog = 0; fog < programs_.size(); ++fog) {
    Program& p = programs_[fog];
    p.program = buildProgram(dialect, shaders::particleVertex, shaders::particleFragment, "particle",
                             "#define FOG " + std::to_string(fog) + "\n");
    // The variant without fog does not use the camera position or the fog uniforms, so their
    // locations may be -1. OpenGL ignores a set to -1, which lets draw set them all without a
    // branch.
    p.viewProjection = glGetUniformLocation(p.program, "uViewProjection");
    p.cameraRight = glGetUniformLocation(p.program, "uCameraRight");
    p.cameraUp = glGetUniformLocation(p.program, "uCameraUp");
    p.cameraForward = glGetUniformLocation(p.program, "uCameraForward");
    p.cameraPosition = glGetUniformLocation(p.program, "uCameraPosition");
    p.light = glGetUniformLocation(p.program, "uLight");
    p.fogColor = glGetUniformLocation(p.program, "uFogColor");
    p.fogDensity = glGetUniformLocation(p.program, "uFogDensity");
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  for (GLuint attribute = 0; attribute < 3; ++attribute) {
    glEnableVertexAttribArray(attribute);
    // Steps once an instance, so the four corners of a quad read the same particle.
    glVertexAttribDivisor(attribute, 1);
  }
  glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  for (const Program& p : programs_) glDeleteProgram(p.program);
}

void ParticlePass::gather(const std::vector<const ParticleSystem*>& systems, Vec3 eye) {
  instances_.clear();
  runs_.clear();
  for (const ParticleSystem* system : systems) {
    Run run;
    // Taken before fill appends, so it is the index of this system's first instance. The run is
    // right only while liveCount equals the number of particles fill adds.
    run.first = instances_.size();
    run.count = system->liveCount();
    run.distance = glm::length(system->object().position() - eye);
    runs_.push_back(run);
    fill(*system);
  }
  // Farthest first, so nearer systems blend over farther ones.
  std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.distance > b.distance; });
}

void ParticlePass::fill(const ParticleSystem& system) {
  const bool local = !system.worldSpace;
  const glm::mat4 toWorld = local ? system.object().localToWorld() : glm::mat4(1);
  for (const Particle& p : system.particles()) {
    const float life = p.age / p.lifetime;
    Instance instance;
    instance.position = local ? Vec3(toWorld * glm::vec4(p.position, 1)) : p.position;
    instance.size = system.sizeAt(life);
    // With w = 0 the matrix turns the velocity without adding the object's position. At 10 m/s a
    // stretch of 0.05 lengthens a quad seen side-on by 0.5 m.
    const Vec3 velocity = local ? Vec3(toWorld * glm::vec4(p.velocity, 0)) : p.velocity;
    instance.stretch = velocity * system.stretch;
    instance.color = packParticleColor(system.colorAt(life));
    instances_.push_back(instance);
  }
}

void ParticlePass::upload() {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // At least doubles, so a slowly rising count seldom changes the size: from 100, a need of 120
  // gives 200, a need of 500 gives 500.
  if (instances_.size() > bufferInstances_)
    bufferInstances_ = std::max(instances_.size(), bufferInstances_ * 2);
  // A fresh store of the same size each frame, so the driver need not wait
  // for last frame's draws before taking this frame's particles.
  const auto bytes = static_cast<GLsizeiptr>(bufferInstances_ * sizeof(Instance));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                  instances_.data());
}

// The instanced attributes read from a run's first instance on.
void ParticlePass::pointAt(std::size_t first) const {
  // glDrawArraysInstanced takes no first instance, so the run's start goes into the byte offsets
  // instead. They refer to the buffer bound to GL_ARRAY_BUFFER, which upload leaves as vbo_.
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  const auto at = [first](std::size_t offset) {
    return reinterpret_cast<const void*>(first * sizeof(Instance) + offset);
  };
  // Four floats from position on take in size as well, so size must stay directly behind position
  // in Instance.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, position)));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, stretch)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Instance, color)));
}

int ParticlePass::draw(const std::vector<const ParticleSystem*>& systems, const ParticleView& view,
                       PassCounts& pass) {
  gather(systems, view.eye);
  // Returns before any OpenGL state or counter is touched.
  if (instances_.empty()) return 0;
  glBindVertexArray(vao_);
  upload();

  // The columns of the inverse view are the camera's right, up and forward axes in world space.
  const glm::mat4 cameraToWorld = glm::inverse(view.view);
  const Program& p = programs_[view.fogDensity > 0 ? 1 : 0];
  glUseProgram(p.program);
  ++pass.programSwitches;
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(p.cameraRight, 1, glm::value_ptr(glm::normalize(Vec3(cameraToWorld[0]))));
  glUniform3fv(p.cameraUp, 1, glm::value_ptr(glm::normalize(Vec3(cameraToWorld[1]))));
  glUniform3fv(p.cameraForward, 1, glm::value_ptr(glm::normalize(Vec3(cameraToWorld[2]))));
  glUniform3fv(p.cameraPosition, 1, glm::value_ptr(view.eye));
  glUniform3fv(p.light, 1, glm::value_ptr(view.light));
  glUniform3fv(p.fogColor, 1, glm::value_ptr(view.fogColor));
  glUniform1f(p.fogDensity, view.fogDensity);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Quads are tested against the scene's depth but leave none, or a near one would hide those
  // drawn later behind it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one, so an opaque target stays opaque: 0.5 over 1 gives 0.5
  // + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Run& run : runs_) {
    pointAt(run.first);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(run.count));
    ++pass.draws;
    pass.triangles += static_cast<int>(run.count) * 2;
  }
  glDisable(GL_BLEND);
  // Depth writes must come back on, as glClear also obeys the mask.
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
  glUseProgram(0);
  return static_cast<int>(instances_.size());
}

}  // namespace engine

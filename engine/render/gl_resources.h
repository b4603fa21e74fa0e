#pragma once

// OpenGL objects the renderer is built from: shader programs, meshes in
// buffers, and framebuffers to draw into. Each needs a current context.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/render/mesh_data.h"
#include "engine/render/renderer.h"

namespace engine {

// A linked program of a vertex and a fragment shader, each given the
// dialect's version line and `defines`; throws RenderError with the
// compiler's message when either does not build.
GLuint buildProgram(ShaderDialect dialect, const char* vertex, const char* fragment, const char* name,
                    const std::string& defines = {});

// A mesh in GL buffers (position, normal, texture coordinate) with its
// bounding sphere.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  // Changes with every upload and is never shared by two meshes, so what was
  // drawn from a mesh can tell whether its contents are still the same.
  std::uint64_t revision = 0;
  Vec3 boundsCenter{0};
  float boundsRadius = 0;
  // The CPU copy of a small shape, drawn through the frame's batches; large
  // meshes (height fields) have none and are drawn on their own.
  MeshData source;
  bool batched = false;
  // A coarser copy of a round shape for small top-down pictures, where a
  // full one would cost vertices no texel shows; empty: `source` serves.
  MeshData coarse;
  const MeshData& pictureSource() const { return coarse.vertices.empty() ? source : coarse; }

  void upload(const MeshData& data);
  // Uploads and keeps the CPU copy for batching.
  void uploadBatched(MeshData data);
  void release();
};

// A framebuffer with colour (RGBA8) and depth (24-bit) renderbuffers.
struct RenderTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;

  // Makes it width x height unless it already is; false when the driver
  // cannot complete the framebuffer.
  bool ensure(int w, int h);
  void release();
};

// A framebuffer whose colour (RGBA8) is a texture, to be sampled once drawn
// (linear filtering, clamped at the edges), with a 24-bit depth renderbuffer.
struct TextureTarget {
  GLuint fbo = 0, texture = 0, depth = 0;
  int width = 0, height = 0;

  // Makes it width x height unless it already is; false when the driver
  // cannot complete the framebuffer.
  bool ensure(int w, int h);
  void release();
};

}  // namespace engine

/*
 * Wraps the creation and deletion of OpenGL programs, meshes and off-screen targets, all of which
 * need a current context. Shader failures throw a RenderError, while targets report failure by
 * returning false. Meshes and targets share one pattern: making something new first releases the
 * old, and release() zeroes the names, so repeating it does nothing.
 */
#include "engine/render/gl_resources.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/render/render_shaders.h"

namespace engine {

namespace {

// The info log is read before the shader is deleted, since it goes with it. Messages longer than
// the buffer are cut short; `name` serves only the error text.
GLuint compileStage(GLenum stage, const std::string& source, const char* name) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    throw RenderError(std::string("the ") + name + " shader does not compile: " + log.data());
  }
  return shader;
}

// A framebuffer with a new w x h depth buffer and the colour attachment
// `attachColour` adds; false when the driver cannot draw into it.
template <class AttachColour>
bool makeFramebuffer(int w, int h, GLuint& fbo, GLuint& depth, AttachColour attachColour) {
  // Names are written straight to the caller's variables, so after a failure the caller can still
  // delete them. The new framebuffer is left bound.
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // This must run while the new framebuffer is bound, because attachments go to the bound one.
  attachColour();
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

GLuint buildProgram(ShaderDialect dialect, const char* vertex, const char* fragment, const char* name,
                    const std::string& defines) {
  const GLuint vs = compileStage(GL_VERTEX_SHADER, shaders::withVersion(dialect, vertex, defines), name);
  GLuint fs = 0;
  try {
    fs = compileStage(GL_FRAGMENT_SHADER, shaders::withVersion(dialect, fragment, defines), name);
  } catch (...) {
    // The vertex shader would leak if the fragment stage threw, so it is deleted before the
    // exception goes on.
    glDeleteShader(vs);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion and lives as long as the program, so this is
  // right on both the success and the failure path.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteProgram(program);
    throw RenderError(std::string("the ") + name + " shaders do not link: " + log.data());
  }
  return program;
}

void GpuMesh::upload(const MeshData& data) {
  release();
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshData::Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The vertex array records the index buffer binding, so this must come after the vertex array is
  // bound, and the buffer must not be unbound before it is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // Locations 0, 1 and 2 carry position, normal and uv, and a vertex shader drawing this mesh must
  // read them there.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                        reinterpret_cast<const void*>(offsetof(MeshData::Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                        reinterpret_cast<const void*>(offsetof(MeshData::Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                        reinterpret_cast<const void*>(offsetof(MeshData::Vertex, uv)));
  glBindVertexArray(0);
  indexCount = static_cast<GLsizei>(data.indices.size());
  static std::uint64_t uploads = 0;
  // The counter is shared by all meshes, so no two uploads get the same revision, even when GL
  // hands out an old buffer name again. It has no lock, so uploads belong on one thread.
  revision = ++uploads;
  boundsCenter = data.boundsCenter;
  boundsRadius = data.boundsRadius;
}

void GpuMesh::uploadBatched(MeshData data) {
  // The upload reads the data and so must come before the move that empties it.
  upload(data);
  source = std::move(data);
  batched = true;
}

// Only the GL side is dropped: the bounds, the revision and the CPU copy in `source` stay as they
// were.
void GpuMesh::release() {
  if (vao) glDeleteVertexArrays(1, &vao);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
  vao = vbo = ibo = 0;
  indexCount = 0;
}

bool RenderTarget::ensure(int w, int h) {
  // An unchanged size returns at once without binding anything, whereas a rebuild leaves the new
  // framebuffer bound, so callers should bind the target themselves.
  if (fbo && w == width && h == height) return true;
  release();
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  const bool complete = makeFramebuffer(w, h, fbo, depth, [&] {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  });
  width = w;
  height = h;
  // Releasing also resets the stored size and fbo, so the next call tries again instead of taking
  // the failed target for a finished one.
  if (!complete) release();
  return complete;
}

void RenderTarget::release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteRenderbuffers(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  *this = {};
}

bool TextureTarget::ensure(int w, int h) {
  if (fbo && w == width && h == height) return true;
  release();
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // A null pointer reserves storage with undefined contents, so the target must be cleared or
  // fully drawn before it is sampled.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete. Clamping below stops filtering at an edge from mixing in the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const bool complete = makeFramebuffer(w, h, fbo, depth, [&] {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  });
  width = w;
  height = h;
  if (!complete) release();
  return complete;
}

void TextureTarget::release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (texture) glDeleteTextures(1, &texture);
  if (depth) glDeleteRenderbuffers(1, &depth);
  *this = {};
}

}  // namespace engine

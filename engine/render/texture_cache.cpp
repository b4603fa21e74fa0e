/*
 * Resolves a content path to a GL texture name through a map and, on a miss, decodes the PNG with
 * stb_image and uploads it. The result is stored even when it is 0, so a failed file costs one
 * attempt. The map owns the textures until the destructor deletes them, which needs the context
 * still current.
 */
#include "engine/render/texture_cache.h"

#include <epoxy/gl.h>

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace engine {

TextureCache::~TextureCache() {
  for (const auto& [file, texture] : textures_)
    if (texture) glDeleteTextures(1, &texture);
}

unsigned TextureCache::textureFor(const std::string& file, Log* log) {
  if (file.empty()) return 0;
  if (const auto found = textures_.find(file); found != textures_.end()) return found->second;
  const unsigned texture = load(file, log);
  textures_.emplace(file, texture);
  return texture;
}

unsigned TextureCache::load(const std::string& file, Log* log) const {
  if (!isContentPath(file)) {
    if (log) log->warning("texture {}: not a path inside the content folder; drawn without it", file);
    return 0;
  }
  const std::string path = (contentDir_ / file).string();
  int width = 0, height = 0, channels = 0;
  // Asking for 4 channels gives rows of width * 4 bytes whatever the file holds, matching GL_RGBA
  // and the unpack alignment of 4 below.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    if (log) log->warning("texture {}: {}; drawn without it", path, stbi_failure_reason());
    return 0;
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  // A miss leaves the new texture bound and a hit binds nothing, so callers cannot rely on the
  // binding.
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  stbi_image_free(pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return texture;
}

}  // namespace engine

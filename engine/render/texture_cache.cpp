/*
 * Turns image files and in-memory PNGs into GL textures, decoding on a first request and answering
 * later ones from two maps. Both routes decode to four channels and meet in one upload helper.
 * Failures are stored as texture 0, so they are neither retried nor logged again while their entry
 * lasts. File entries last as long as the cache; PNG entries follow the lifetime of their bytes.
 */
#include "engine/render/texture_cache.h"

#include <epoxy/gl.h>

#include <climits>

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace engine {

namespace {

unsigned upload(const stbi_uc* pixels, int width, int height, GLint wrap) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // RGBA rows are multiples of four bytes, so this alignment adds no padding: 3 pixels make
  // exactly 12 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return texture;
}

void deleteTexture(unsigned texture) {
  if (texture) glDeleteTextures(1, &texture);
}

}  // namespace

TextureCache::~TextureCache() {
  for (const auto& [file, texture] : textures_) deleteTexture(texture);
  for (const auto& [bytes, png] : pngs_) deleteTexture(png.texture);
}

unsigned TextureCache::textureFor(const std::string& file, Log* log) {
  if (file.empty()) return 0;
  if (const auto found = textures_.find(file); found != textures_.end()) return found->second;
  const unsigned texture = load(file, log);
  textures_.emplace(file, texture);
  return texture;
}

// Entries are keyed by the string's address, not its content, so equal bytes in two strings get
// two textures. The stored weak pointer tells a live address from a reused one without keeping the
// bytes alive.
unsigned TextureCache::textureForPng(const std::shared_ptr<const std::string>& png, Log* log) {
  if (!png) return 0;
  if (const auto found = pngs_.find(png.get()); found != pngs_.end()) {
    // The same address under an owner that is gone is other bytes now.
    if (!found->second.owner.expired()) return found->second.texture;
    deleteTexture(found->second.texture);
    pngs_.erase(found);
  }
  // Only a miss pays for this walk over the entries; a hit has already returned.
  forgetUnheldPngs();
  const unsigned texture = decodePng(*png, log);
  pngs_.emplace(png.get(), PngTexture{png, texture});
  return texture;
}

void TextureCache::forgetUnheldPngs() {
  std::erase_if(pngs_, [](const auto& entry) {
    if (!entry.second.owner.expired()) return false;
    deleteTexture(entry.second.texture);
    return true;
  });
}

unsigned TextureCache::decodePng(const std::string& png, Log* log) {
  const auto* bytes = reinterpret_cast<const stbi_uc*>(png.data());
  // The decoder takes an int length; capping it keeps a huge size from turning negative.
  const int length = png.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(png.size());
  const auto unreadable = [&] {
    if (log) log->warning("picture of {} bytes: {}; drawn without it", png.size(), stbi_failure_reason());
    return 0u;
  };
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return unreadable();
  // Checked from the header before any pixels are decoded, which bounds the decoded image at 4096
  // x 4096 x 4 bytes, 64 MiB.
  if (width > kMaxPngSide || height > kMaxPngSide) {
    if (log)
      log->warning("picture of {}x{} pixels: larger than {} a side; drawn without it", width, height,
                   kMaxPngSide);
    return 0;
  }
  stbi_uc* pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
  if (!pixels) return unreadable();
  // A picture is drawn once across its box: its edges must not blend with the opposite ones.
  const unsigned texture = upload(pixels, width, height, GL_CLAMP_TO_EDGE);
  stbi_image_free(pixels);
  return texture;
}

unsigned TextureCache::load(const std::string& file, Log* log) const {
  if (!isContentPath(file)) {
    if (log) log->warning("texture {}: not a path inside the content folder; drawn without it", file);
    return 0;
  }
  const std::string path = (contentDir_ / file).string();
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    if (log) log->warning("texture {}: {}; drawn without it", path, stbi_failure_reason());
    return 0;
  }
  // Repeating lets a surface tile its texture: a coordinate of 2.25 samples the same place as
  // 0.25.
  const unsigned texture = upload(pixels, width, height, GL_REPEAT);
  stbi_image_free(pixels);
  return texture;
}

}  // namespace engine

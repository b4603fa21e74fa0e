#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Log;

// The GL textures of image files under the content folder (repeating) and
// of PNGs held in memory (pictures, clamped at their edges), each decoded and
// uploaded with mipmaps the first time it is asked for. A file or PNG that cannot be read is reported once
// and gives no texture (0), so the surface draws in its colour alone. Needs a
// current OpenGL context.
class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of a content-relative PNG path; 0 when there is none.
  unsigned textureFor(const std::string& file, Log* log);
  // The texture of a PNG in memory, kept while some owner still holds its
  // bytes: textures of bytes no one holds any more are deleted when the next
  // new PNG is uploaded. 0 for null or unreadable bytes.
  unsigned textureForPng(const std::shared_ptr<const std::string>& png, Log* log);
  // How many PNGs in memory have a texture (or a failed decode) kept.
  std::size_t pngsKept() const { return pngs_.size(); }

  // The largest side of a PNG in memory that is decoded.
  static constexpr int kMaxPngSide = 4096;

 private:
  struct PngTexture {
    std::weak_ptr<const std::string> owner;
    unsigned texture = 0;
  };

  unsigned load(const std::string& file, Log* log) const;
  static unsigned decodePng(const std::string& png, Log* log);
  void forgetUnheldPngs();

  std::filesystem::path contentDir_;
  std::unordered_map<std::string, unsigned> textures_;
  std::unordered_map<const std::string*, PngTexture> pngs_;
};

}  // namespace engine

#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

namespace engine {

class Log;

// The GL textures of image files under the content folder, each decoded and
// uploaded (with mipmaps, repeating) the first time it is asked for. A file
// that cannot be read is reported once and gives no texture (0), so the
// surface draws in its colour alone. Needs a current OpenGL context.
class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of a content-relative PNG path; 0 when there is none.
  unsigned textureFor(const std::string& file, Log* log);

 private:
  unsigned load(const std::string& file, Log* log) const;

  std::filesystem::path contentDir_;
  std::unordered_map<std::string, unsigned> textures_;
};

}  // namespace engine

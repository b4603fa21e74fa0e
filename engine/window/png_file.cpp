#include "engine/window/png_file.h"

#include <system_error>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

bool writeFramePng(const std::filesystem::path& file, int width, int height,
                   const std::vector<std::uint8_t>& rgba, std::string& error) {
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  if (width < 1 || height < 1 || rgba.size() < w * h * 4) {
    error = "no pixels to write";
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::vector<std::uint8_t> rgb(w * h * 3);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* from = &rgba[(h - 1 - y) * w * 4];
    std::uint8_t* to = &rgb[y * w * 3];
    for (std::size_t x = 0; x < w; ++x)
      for (std::size_t c = 0; c < 3; ++c) to[x * 3 + c] = from[x * 4 + c];
  }
  if (!stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3)) {
    error = "cannot write " + file.string() + (ec ? " (" + ec.message() + ")" : std::string());
    return false;
  }
  return true;
}

}  // namespace engine

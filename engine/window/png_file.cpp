/*
 * Shrinks a bottom-up RGBA frame by averaging blocks of source pixels and writes the result as a
 * top-down RGB PNG through stb_image_write. Alpha is dropped without being blended in.
 */
#include "engine/window/png_file.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

bool writeFramePng(const std::filesystem::path& file, int width, int height,
                   const std::vector<std::uint8_t>& rgba, float scale, std::string& error) {
  const auto w = static_cast<std::size_t>(width);
  if (width < 1 || height < 1 || rgba.size() < w * static_cast<std::size_t>(height) * 4) {
    error = "no pixels to write";
    return false;
  }
  scale = std::clamp(scale, 0.01f, 1.0f);
  // Rounding can reach 0, as for a height of 3 at scale 0.1, so each side is kept at 1 or more.
  const int outW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int outH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH) * 3);
  for (int y = 0; y < outH; ++y) {
    // Each block starts where the one before it ends, so no source row is skipped or counted
    // twice: 5 rows into 2 gives rows 0-1 and rows 2-4.
    const int y0 = y * height / outH, y1 = std::max(y0 + 1, (y + 1) * height / outH);
    for (int x = 0; x < outW; ++x) {
      const int x0 = x * width / outW, x1 = std::max(x0 + 1, (x + 1) * width / outW);
      unsigned sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const std::size_t row = static_cast<std::size_t>(height - 1 - sy) * w;  // GL rows run bottom-up
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint8_t* p = &rgba[(row + static_cast<std::size_t>(sx)) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
      }
      const auto count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      std::uint8_t* out =
          &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(outW) + static_cast<std::size_t>(x)) *
               3];
      // Adding half the count rounds to the nearest value instead of down: a sum of 7 over 4
      // pixels gives (7 + 2) / 4 = 2, not 1.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
  if (!stbi_write_png(file.string().c_str(), outW, outH, 3, rgb.data(), outW * 3)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <string_view>

namespace kits {

struct PngSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The width and height from a PNG's signature and header chunk; false when
// `bytes` does not start like a PNG file or a side is 0 or over `maxSide`.
bool readPngSize(std::string_view bytes, PngSize& size, std::int32_t maxSide);

}  // namespace kits

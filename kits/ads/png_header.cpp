/*
 * Reads an image's dimensions from the first 24 bytes of a PNG, without decoding any pixels.
 */
#include "kits/ads/png_header.h"

namespace kits {

namespace {

// The caller must make sure four bytes exist from `at`. The cast stops bytes of 0x80 and up from
// sign-extending over the higher ones; 00 00 01 40 gives 320.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

bool readPngSize(std::string_view bytes, PngSize& size, std::int32_t maxSide) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // Signature, then the first chunk: length 13, "IHDR", width, height.
  if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") return false;
  const std::uint32_t width = bigEndian32(bytes, 16);
  const std::uint32_t height = bigEndian32(bytes, 20);
  const auto limit = static_cast<std::uint32_t>(maxSide);
  // Compared while still unsigned, before the narrowing below could turn a huge side negative.
  if (width == 0 || height == 0 || width > limit || height > limit) return false;
  size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  return true;
}

}  // namespace kits

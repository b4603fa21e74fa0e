/*
 * Compares the eight signature bytes, then takes both sizes from their fixed place in the first 24
 * bytes, decoding no pixels; on false, `width` and `height` keep their old values.
 */
#pragma once

// A PNG file's width and height, read from its header.

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace testsupport {

inline bool pngSize(const std::filesystem::path& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(signature, signature + 8, header)) return false;
  // Big-endian: bytes 0, 0, 5, 0 give 5 << 8 = 1280.
  const auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  width = be32(16);
  height = be32(20);
  return true;
}

}  // namespace testsupport

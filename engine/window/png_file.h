#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA pixels read back from OpenGL (bottom row first) as an RGB PNG
// file, top row first, `scale` (0 < scale <= 1) times their size: each
// written pixel averages the block of pixels it covers. The file's folder
// must exist. False, with the reason in `error`, when the file cannot be
// written.
bool writeFramePng(const std::filesystem::path& file, int width, int height,
                   const std::vector<std::uint8_t>& rgba, float scale, std::string& error);

}  // namespace engine

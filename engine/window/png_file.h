#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA pixels read back from OpenGL (bottom row first) as an RGB PNG
// file, top row first, making the file's folder when it is missing. False,
// with the reason in `error`, when the file cannot be written.
bool writeFramePng(const std::filesystem::path& file, int width, int height,
                   const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace engine

#pragma once

#include <filesystem>
#include <optional>

namespace app {

// The content folder: the one named on the command line, else the installed
// one beside the executable (../share/heavyhaul/content), else the source
// tree's. Empty when none holds a build.json.
std::filesystem::path findContentDir(const std::optional<std::filesystem::path>& given, const char* argv0);

// The data folder: the one named on the command line, else
// $XDG_DATA_HOME/heavyhaul, else ~/.local/share/heavyhaul.
std::filesystem::path findDataDir(const std::optional<std::filesystem::path>& given);

}  // namespace app

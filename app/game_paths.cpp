/*
 * Picks the content and data folders by trying candidates in order, where a path the caller gives
 * wins at once, unchecked.
 */
#include "app/game_paths.h"

#include <cstdlib>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

fs::path findContentDir(const std::optional<fs::path>& given, const char* argv0) {
  if (given) return *given;
  std::error_code error;
  // On Linux this link names the running binary, so /usr/bin/heavyhaul gives
  // /usr/share/heavyhaul/content; argv0 serves only when the link can't be read.
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) exe = fs::absolute(argv0, error);
  const fs::path installed = exe.parent_path().parent_path() / "share" / "heavyhaul" / "content";
  if (fs::exists(installed / "build.json", error)) return installed;
  const fs::path source = HH_SOURCE_CONTENT_DIR;
  if (fs::exists(source / "build.json", error)) return source;
  return {};
}

fs::path findDataDir(const std::optional<fs::path>& given) {
  if (given) return *given;
  // An empty or relative value is passed over.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "heavyhaul";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "heavyhaul";
  return fs::current_path() / "heavyhaul-data";
}

}  // namespace app

/*
 * Copies a store's main file, and its -wal when there is one, side by side into a fresh temporary
 * folder that the destructor deletes again.
 */
#include "engine/prefs/store_copy.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "engine/prefs/store_files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A new folder only this process uses, or an empty path.
fs::path makePrivateFolder(std::string& error) {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) {
    error = "no temporary folder: " + ec.message();
    return {};
  }
#if defined(__unix__) || defined(__APPLE__)
  std::string pattern = (temp / "hh-prefs-copy-XXXXXX").string();
  // mkdtemp replaces the X's in place, so after success `pattern` holds the real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot create a folder in " + temp.string() + ": " + std::generic_category().message(errno);
    return {};
  }
  return pattern;
#else
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = temp / ("hh-prefs-copy-" + std::to_string(std::rand()));
    // False when the name is already taken, so an existing folder is not adopted and the next
    // number is tried.
    if (fs::create_directory(folder, ec)) return folder;
  }
  error = "cannot create a folder in " + temp.string();
  return {};
#endif
}

}  // namespace

StoreCopy::StoreCopy(const fs::path& store, std::string& error) {
  folder_ = makePrivateFolder(error);
  if (folder_.empty()) return;
  const fs::path copy = folder_ / "prefs.sqlite3";
  std::error_code ec;
  std::string reason;
  if (!store_files::copyRegularFile(store, copy, reason)) {
    error = "cannot copy " + store.string() + ": " + reason;
    return;
  }
  fs::path wal = store;
  wal += "-wal";
  // symlink_status sees the link itself, so a dangling -wal link counts as present and fails the
  // copy instead of being skipped.
  if (fs::exists(fs::symlink_status(wal, ec))) {
    fs::path walCopy = copy;
    walCopy += "-wal";
    if (!store_files::copyRegularFile(wal, walCopy, reason)) {
      error = "cannot copy " + wal.string() + ": " + reason;
      return;
    }
  }
  // Set last: the early returns above leave it empty, yet folder_ is already set, so the
  // destructor still removes a partial copy.
  file_ = copy;
}

StoreCopy::~StoreCopy() {
  if (folder_.empty()) return;
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

}  // namespace engine

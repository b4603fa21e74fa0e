#pragma once

#include <filesystem>
#include <string>

// Safe looks at the files of a preference store (the main file and its -wal
// and -shm companions). Only regular files are ever opened: opening a FIFO or
// a device can block or have side effects, and a symbolic link would lead
// reads and writes to a file its name does not say.
namespace engine::store_files {

// What is at `path` when it is something other than a regular file, as a
// phrase for the log ("a named pipe (FIFO)"); empty for a regular file or
// nothing at all. Looks without opening and without following a symlink.
std::string nonRegularKind(const std::filesystem::path& path);

// True for a non-empty regular file that does not start with the SQLite header.
bool hasForeignHeader(const std::filesystem::path& path);

// Copies the regular file `from` to `to`, which must not exist yet. On failure
// returns false with the reason in `error`.
bool copyRegularFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

// Why this process may not write the existing file or folder at `path`
// (read-only file system, permissions), or empty when it may.
std::string writeProblem(const std::filesystem::path& path);

}  // namespace engine::store_files

/*
 * Classifies, sniffs and copies the files of a store without following symbolic links or reading
 * anything but regular files. The functions that read first ask nonRegularKind, which gives a
 * readable reason without opening the path, and then go through RegularFileReader, which checks
 * the type again itself because the path may have changed in between. The reader has a POSIX and a
 * stream version with the same interface, so the callers below need no platform checks. Asking
 * whether a path is writable stands apart and opens nothing.
 */
#include "engine/prefs/store_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define HH_STORE_FILES_POSIX 1
#endif

namespace engine::store_files {

namespace fs = std::filesystem;

namespace {

#if defined(HH_STORE_FILES_POSIX)
// A file opened for reading only if it is a regular file. O_NONBLOCK keeps a
// FIFO or device swapped in after the type check from blocking the open, and
// fstat then refuses it; O_NOFOLLOW refuses a symlink.
class RegularFileReader {
 public:
  explicit RegularFileReader(const fs::path& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = std::strerror(errno);
      return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      error_ = "not a regular file";
      ::close(fd_);
      // Marks the reader as closed, so isOpen() reports the refusal and the destructor does not
      // close the descriptor a second time.
      fd_ = -1;
    }
  }
  ~RegularFileReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would own the same descriptor, and both destructors would close it.
  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }
  // Bytes read into `buffer`, 0 at the end, -1 on an error.
  long read(char* buffer, std::size_t size) {
    for (;;) {
      const ssize_t count = ::read(fd_, buffer, size);
      // A read interrupted by a signal before any byte arrived is repeated; other results,
      // including the end of the file, go back to the caller.
      if (count >= 0 || errno != EINTR) {
        if (count < 0) error_ = std::strerror(errno);
        return static_cast<long>(count);
      }
    }
  }

 private:
  int fd_ = -1;
  std::string error_;
};
#else
// Without POSIX calls the type check right before opening is all there is.
class RegularFileReader {
 public:
  explicit RegularFileReader(const fs::path& path) {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::regular) {
      error_ = "not a regular file";
      return;
    }
    in_.open(path, std::ios::binary);
    if (!in_) error_ = "cannot be opened";
  }
  bool isOpen() const { return static_cast<bool>(in_); }
  const std::string& error() const { return error_; }
  long read(char* buffer, std::size_t size) {
    in_.read(buffer, static_cast<std::streamsize>(size));
    // The last, short read sets eofbit and failbit although its bytes are valid, so only badbit
    // counts as an error. The read after it delivers 0 bytes, which is the end mark callers
    // expect.
    if (in_.bad()) {
      error_ = "read error";
      return -1;
    }
    return static_cast<long>(in_.gcount());
  }

 private:
  std::ifstream in_;
  std::string error_;
};
#endif

}  // namespace

std::string nonRegularKind(const fs::path& path) {
  std::error_code ec;
  switch (fs::symlink_status(path, ec).type()) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none:  // cannot be looked at: opening it fails on its own
      return {};
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::symlink:
      return "a symbolic link (not followed)";
    case fs::file_type::fifo:
      return "a named pipe (FIFO)";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::block:
      return "a block device";
    case fs::file_type::character:
      return "a character device";
    default:
      return "something other than a regular file";
  }
}

bool hasForeignHeader(const fs::path& path) {
  if (!nonRegularKind(path).empty()) return false;
  RegularFileReader in(path);
  if (!in.isOpen()) return false;
  // The length is given because the header ends in a NUL byte, where a plain C string conversion
  // would stop after 15 characters.
  constexpr std::string_view kHeader("SQLite format 3\0", 16);
  char head[16] = {};
  std::size_t count = 0;
  // One read may deliver fewer bytes than asked for, so the header is collected until 16 bytes are
  // there or the input ends.
  while (count < sizeof head) {
    const long got = in.read(head + count, sizeof head - count);
    if (got <= 0) break;
    count += static_cast<std::size_t>(got);
  }
  // An empty file is not foreign, since SQLite takes it as a new database. A 5-byte file is,
  // because a shorter view never equals the 16-byte header.
  return count > 0 && std::string_view(head, count) != kHeader;
}

bool copyRegularFile(const fs::path& from, const fs::path& to, std::string& error) {
  if (const std::string kind = nonRegularKind(from); !kind.empty()) {
    error = "it is " + kind;
    return false;
  }
  RegularFileReader in(from);
  if (!in.isOpen()) {
    error = in.error();
    return false;
  }
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  char buffer[1 << 16];
  // The loop below tests `out` before reading, so a failed write leaves `count` positive and is
  // reported by the stream check at the end, while -1 means that reading failed.
  long count = 0;
  while (out && (count = in.read(buffer, sizeof buffer)) > 0) out.write(buffer, count);
  if (count < 0) {
    error = in.error();
    return false;
  }
  // Closing flushes the buffered rest, so a full disk may show only here; the check has to follow
  // it.
  out.close();
  if (!out) {
    error = "cannot write the copy";
    return false;
  }
  return true;
}

std::string writeProblem(const fs::path& path) {
#if defined(HH_STORE_FILES_POSIX)
  if (::access(path.c_str(), W_OK) == 0) return {};
  // Saved at once, since later library calls may change errno.
  const int code = errno;
  if (code == EACCES || code == EROFS || code == EPERM) return std::strerror(code);
  return {};  // missing, or another error SQLite reports when it opens the path
#else
  (void)path;
  return {};
#endif
}

}  // namespace engine::store_files

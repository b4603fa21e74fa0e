#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

// Makes a file or folder read-only in a way that holds for root too: the path
// is bind-mounted onto itself read-only in a mount namespace private to this
// process, so writes fail with EROFS as on read-only media. Without the rights
// for that it falls back to permissions, which hold for other users. holds()
// tells whether either worked; release() makes the path writable again.
class ReadOnlyPath {
 public:
  explicit ReadOnlyPath(std::filesystem::path path) : path_(std::move(path)) {
    if (bindReadOnly()) return;
    release();
    if (removeWritePermission()) return;
    release();
  }
  ~ReadOnlyPath() { release(); }
  ReadOnlyPath(const ReadOnlyPath&) = delete;
  ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

  bool holds() const { return mounted_ || chmodded_; }

  void release() {
    if (mounted_) {
      ::umount2(path_.c_str(), MNT_DETACH);
      mounted_ = false;
    }
    if (ownNamespace_ >= 0) {
      // Going back moves the working folder to the root; put it back too.
      std::error_code ec;
      const std::filesystem::path workingFolder = std::filesystem::current_path(ec);
      ::setns(ownNamespace_, CLONE_NEWNS);
      ::close(ownNamespace_);
      ownNamespace_ = -1;
      if (!ec) std::filesystem::current_path(workingFolder, ec);
    }
    if (chmodded_) {
      std::filesystem::permissions(path_, mode_);
      chmodded_ = false;
    }
  }

 private:
  bool writable() const { return ::access(path_.c_str(), W_OK) == 0; }

  bool bindReadOnly() {
    ownNamespace_ = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (ownNamespace_ < 0 || ::unshare(CLONE_NEWNS) != 0) return false;
    // Keep every mount made from here on inside the new namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounted_ = true;
    if (::mount(nullptr, path_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return false;
    return !writable();
  }

  bool removeWritePermission() {
    mode_ = std::filesystem::status(path_).permissions();
    std::filesystem::permissions(path_,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    chmodded_ = true;
    return !writable();
  }

  std::filesystem::path path_;
  int ownNamespace_ = -1;
  bool mounted_ = false;
  bool chmodded_ = false;
  std::filesystem::perms mode_{};
};

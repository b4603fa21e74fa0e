#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A new, empty folder under the system's temporary folder, removed with
// everything in it when this goes. Script runs, tests and benchmarks keep
// their data here.
class TemporaryFolder {
 public:
  // Throws std::runtime_error when the folder cannot be made.
  explicit TemporaryFolder(std::string_view prefix = "heavyhaul");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file at a path relative to the folder, making its folders;
  // returns the file's full path.
  std::filesystem::path write(const std::string& relative, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

}  // namespace engine

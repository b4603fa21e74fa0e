#pragma once

#include <filesystem>
#include <string>

namespace engine {

// A private copy of a store file and its write-ahead log in a new temporary
// folder, removed again on destruction. SQLite can apply the log to the copy
// (creating the -shm file it needs there), so committed progress is read from
// a store whose files cannot be written, while the originals are only read.
class StoreCopy {
 public:
  // On failure file() is empty and `error` says why.
  StoreCopy(const std::filesystem::path& store, std::string& error);
  ~StoreCopy();
  StoreCopy(const StoreCopy&) = delete;
  StoreCopy& operator=(const StoreCopy&) = delete;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

}  // namespace engine

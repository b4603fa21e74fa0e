#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {

class Log;

// The persistent preference store: a typed map from string keys to 32-bit
// integers, 32-bit floats and strings. Reads and writes work on memory; the
// engine calls commit() at the end of every frame that wrote, at quit and when
// the application goes to the background, and each commit is one SQLite
// transaction (WAL journal) holding every change since the last one.
class PreferenceStore {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;

  explicit PreferenceStore(Log& log);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Opens (or creates) the store file and loads it. A file that is not a
  // valid store is moved aside under a new name and the store starts empty; a
  // file that cannot be opened for writing is read if possible (its files
  // untouched), and writes stay in memory and are retried. A path that is not
  // a regular file (nor its -wal or -shm) is neither opened nor moved. Never
  // throws or blocks; problems go to the log.
  void open(const std::filesystem::path& file);
  // Commits what is pending (even inside the retry delay) and closes the
  // file. Both close() and abandon() leave the store empty until open().
  void close();
  // Closes the file without committing: what a killed process leaves behind.
  void abandon();

  // A missing key, or a key holding another type, reads as the type's zero.
  std::int32_t getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  std::string getString(std::string_view key) const;
  bool has(std::string_view key) const;
  // The stored value with its type, for tools that must tell types apart.
  std::optional<Value> value(std::string_view key) const {
    const Value* v = find(key);
    return v ? std::optional<Value>(*v) : std::nullopt;
  }

  void setInt(std::string_view key, std::int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  // Empties the store; the file is emptied at the next commit.
  void deleteAll();

  // True when writes wait for a commit.
  bool hasPendingWrites() const { return wiped_ || !dirty_.empty(); }
  // Writes pending changes in one transaction. On failure the changes stay
  // pending and the next call retries (at most once a second); the first
  // failure is logged as an error, the recovery as info. Returns true when
  // nothing is left pending.
  bool commit();

  const std::filesystem::path& file() const { return file_; }
  std::size_t size() const { return values_.size(); }

  // How long commit() waits after a failure before trying again (1 s unless
  // changed; tests shorten it).
  void setRetryInterval(std::chrono::steady_clock::duration interval) { retryInterval_ = interval; }

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  // The open SQLite connection with its prepared statements (defined in the .cpp file).
  struct Database;
  struct Row;

  const Value* find(std::string_view key) const;
  void set(std::string_view key, Value value);
  bool commitPending(bool ignoreRetryDelay);
  // Opens the file for writing and merges its rows into memory; on failure
  // returns false with the reason in `error`. `loaded` tells whether the
  // file's rows were merged before the failure.
  bool connect(std::string& error, bool& loaded);
  bool moveAside(const std::string& reason, std::string& error);
  // Merges what can be read from a store that cannot be written, touching
  // none of its files.
  void loadReadOnly();
  bool readInto(const std::string& name, int flags, std::string& error);
  void merge(std::vector<Row>& rows);
  bool writePending(std::string& error);
  bool fail(const std::string& error, std::chrono::steady_clock::time_point now);
  void disconnect(bool checkpoint);
  void detach();

  Log& log_;
  std::filesystem::path file_;
  Map values_;
  // Keys written since the last commit; keys no longer in values_ are skipped.
  std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty_;
  bool wiped_ = false;     // deleteAll() since the last commit
  bool attached_ = false;  // between open() and close()/abandon()
  bool failing_ = false;   // the last attempt to write failed (and was logged)
  std::chrono::steady_clock::duration retryInterval_ = std::chrono::seconds(1);
  std::chrono::steady_clock::time_point nextRetry_{};
  Database* db_ = nullptr;
};

}  // namespace engine

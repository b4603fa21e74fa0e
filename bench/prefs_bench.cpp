/*
 * Times a preference store of 100 keys at reading, writing, committing and opening, with SQLite's
 * integrity check measured separately as a share of the open. Each benchmark function builds its
 * own TempStore before its loop, so filling and committing the initial keys stays out of the
 * figures. The write and commit cases pass change() a rising frame number, so successive
 * iterations write different values.
 */
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 100;
// Must not exceed kKeys, because change() indexes keys_ without a bounds check.
constexpr int kChangedPerFrame = 40;

// A store file in a fresh temporary folder, removed afterwards.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "hh-prefs-bench-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable string, which then holds the
    // real folder name.
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    log_.setConsoleLevel(engine::LogLevel::error);
    store_.open(dir_ / "prefs.sqlite3");
    for (int i = 0; i < kKeys; ++i) {
      keys_.push_back("settings.key" + std::to_string(i));
      store_.setInt(keys_.back(), i);
    }
    store_.commit();
  }
  ~TempStore() {
    // Closed before the folder goes, so the database file is not deleted under an open store.
    store_.close();
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing a
    // filesystem_error out of the destructor.
    fs::remove_all(dir_, ec);
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  engine::PreferenceStore& store() { return store_; }
  const std::vector<std::string>& keys() const { return keys_; }
  fs::path path() const { return dir_ / "prefs.sqlite3"; }

  // One frame's worth of changes: ints, floats and strings.
  void change(std::int32_t frame) {
    // The 40 keys split into 10 floats, 10 strings and 20 ints. Frame 3 gives key0 1.5, key1
    // "profile-3", key2 5 and key3 6.
    for (int i = 0; i < kChangedPerFrame; ++i) {
      const std::string& key = keys_[static_cast<std::size_t>(i)];
      if (i % 4 == 0) {
        store_.setFloat(key, static_cast<float>(frame) * 0.5f);
      } else if (i % 4 == 1) {
        store_.setString(key, "profile-" + std::to_string(frame));
      } else {
        store_.setInt(key, frame + i);
      }
    }
  }

 private:
  fs::path dir_;
  engine::Log log_;
  // Declared after log_, which it is constructed with and which must outlive it.
  engine::PreferenceStore store_{log_};
  std::vector<std::string> keys_;
};

void BM_ReadExistingKey(benchmark::State& state) {
  TempStore temp;
  const auto& store = temp.store();
  // Views into temp's strings, built ahead of the loop so that no key is constructed while timing.
  std::vector<std::string_view> keys(temp.keys().begin(), temp.keys().end());
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.getInt(keys[next]));
    next = next + 1 == keys.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_ReadExistingKey);

// Writes 40 keys and commits them, as a frame that changed settings does.
void BM_Commit40ChangedKeys(benchmark::State& state) {
  TempStore temp;
  std::int32_t frame = 0;
  for (auto _ : state) {
    temp.change(++frame);
    if (!temp.store().commit()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_Commit40ChangedKeys)->Unit(benchmark::kMicrosecond);

// The same with the writes outside the timing: the commit alone.
void BM_Commit40ChangedKeysCommitOnly(benchmark::State& state) {
  TempStore temp;
  std::int32_t frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    temp.change(++frame);
    state.ResumeTiming();
    if (!temp.store().commit()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_Commit40ChangedKeysCommitOnly)->Unit(benchmark::kMicrosecond);

// The writes alone, which land in memory.
void BM_Write40Keys(benchmark::State& state) {
  TempStore temp;
  std::int32_t frame = 0;
  for (auto _ : state) temp.change(++frame);
}
BENCHMARK(BM_Write40Keys)->Unit(benchmark::kMicrosecond);

// Opening the store at start, its integrity check included, and closing it.
void BM_OpenAndClose(benchmark::State& state) {
  TempStore temp;
  // TempStore's destructor closes this store a second time, so close() has to accept that.
  temp.store().close();
  engine::Log log;
  log.setConsoleLevel(engine::LogLevel::error);
  for (auto _ : state) {
    engine::PreferenceStore store(log);
    store.open(temp.path());
    benchmark::DoNotOptimize(store.size());
    store.close();
  }
}
BENCHMARK(BM_OpenAndClose)->Unit(benchmark::kMicrosecond);

// The integrity check alone on the same file, for its share of the open.
void BM_IntegrityCheckAlone(benchmark::State& state) {
  TempStore temp;
  temp.store().close();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(temp.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // A skipped state makes the loop below run zero times, so the unopened database is not
    // queried.
    state.SkipWithError("cannot open the store");
  }
  for (auto _ : state) {
    sqlite3_stmt* check = nullptr;
    // The argument 1 stops the check at the first problem, so a single step fetches the verdict.
    // Preparing the statement is timed too.
    sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    benchmark::DoNotOptimize(sqlite3_step(check));
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_IntegrityCheckAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Exercises a preference store that keeps typed values in memory and saves them to an SQLite file
 * on commit. Most tests write through one store, end it with close() or abandon(), and open the
 * same path again to see what reached the disk. Others put damaged files, obstacles, a size limit
 * or read-only paths in the way, and check that values stay usable in memory, that the failure is
 * logged once and that saving resumes when the cause is gone. The fixture supplies a fresh folder
 * and a log whose lines are counted.
 */
#include "engine/prefs/preference_store.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/log.h"
#include "read_only_path.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PreferenceStore;
using namespace std::chrono_literals;

// Comparing bit patterns tells -0.0 from 0.0, which == treats as equal, and shows any rounding.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// A file that cannot be opened reads as an empty string.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// += appends to the name without a separator, so "prefs.sqlite3" and "-wal" give
// "prefs.sqlite3-wal", the name SQLite uses for a companion.
fs::path withSuffix(fs::path path, std::string_view suffix) { return path += suffix; }

// Runs SQL on a database file directly, to build files the store did not write.
void runSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed assertion here ends just this helper; the calling test goes on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // The message belongs to SQLite, so it is copied before being freed. The result is asserted
  // last, after the database is closed.
  const std::string text = message != nullptr ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

// The name the store gives a broken file moved aside `secondsAhead` from now.
fs::path brokenName(const fs::path& file, int secondsAhead) {
  // The stamp is local time to the second. A store that moves the file a moment later may use the
  // next second, which is why callers can ask for names ahead.
  const std::time_t when = std::time(nullptr) + secondsAhead;
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return withSuffix(file, std::string(".broken-") + stamp);
}

// Files next to `file` whose names start with "<name>.broken-", companions excluded.
std::vector<fs::path> brokenFiles(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".broken-";
  std::vector<fs::path> found;
  std::error_code ec;  // a folder that is missing holds none
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    // A moved file's -wal and -shm share its prefix and would otherwise be counted as broken files
    // of their own.
    if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

// Searching goes on one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Lowers the process's file size limit so writes past it fail as on a full
// disk; works for root too, unlike permissions.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, the write
    // fails with an error the store can handle.
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Just the soft limit is lowered. The hard one stays, so the destructor may raise the soft
    // limit again without privileges.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

// Gives each test its own temporary folder and log. Declared before any store of a test, both
// outlive the stores that use them.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_.setConsoleLevel(LogLevel::error);
    std::string pattern = (fs::temp_directory_path() / "hh-prefs-XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the folder, so it needs a writable
    // buffer and the result is read from the same string.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    std::error_code ec;
    // Hand back permissions a test took away so the folder can be removed.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    // The folder itself was unlocked first, or it could not be listed. Each subfolder gets its
    // rights back in the loop body, before the iterator moves on into it.
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  fs::path file() const { return dir_ / "prefs.sqlite3"; }

  // Counts by level, so tests can require that repeated failures produce a single line.
  std::size_t lines(LogLevel level) const {
    const auto& all = log_.lines();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const auto& line) { return line.level == level; }));
  }

  // Returns an empty string when no line has the level.
  std::string firstLine(LogLevel level) const {
    for (const auto& line : log_.lines())
      if (line.level == level) return line.text;
    return {};
  }

  engine::Log log_;
  fs::path dir_;
};

// --- Values in memory -------------------------------------------------------

TEST_F(PreferenceStoreTest, ReadsTheWrittenTypeAndZeroForMissingKeysOrOtherTypes) {
  // Each row says what all three getters return after the write. Reads never convert: an int 3
  // gives 0.0 as a float and "" as a string, just as a missing key does, so has() is what tells a
  // stored zero from nothing.
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> write;
    std::int32_t asInt;
    float asFloat;
    std::string asString;
    bool present;
  };
  const Case cases[] = {
      {"missing", [](PreferenceStore&) {}, 0, 0.0f, "", false},
      {"int", [](PreferenceStore& s) { s.setInt("k", -42); }, -42, 0.0f, "", true},
      {"float", [](PreferenceStore& s) { s.setFloat("k", 2.5f); }, 0, 2.5f, "", true},
      {"string", [](PreferenceStore& s) { s.setString("k", "text"); }, 0, 0.0f, "text", true},
      {"zero int is present", [](PreferenceStore& s) { s.setInt("k", 0); }, 0, 0.0f, "", true},
      {"empty string is present", [](PreferenceStore& s) { s.setString("k", ""); }, 0, 0.0f, "", true},
      {"int replaced by string",
       [](PreferenceStore& s) {
         s.setInt("k", 7);
         s.setString("k", "seven");
       },
       0, 0.0f, "seven", true},
      {"string replaced by float",
       [](PreferenceStore& s) {
         s.setString("k", "x");
         s.setFloat("k", -1.5f);
       },
       0, -1.5f, "", true},
      {"float replaced by int",
       [](PreferenceStore& s) {
         s.setFloat("k", 3.0f);
         s.setInt("k", 3);
       },
       3, 0.0f, "", true},
      {"other key", [](PreferenceStore& s) { s.setInt("other", 9); }, 0, 0.0f, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreferenceStore store(log_);
    // A file per case keeps a value of one case from showing up in the next.
    store.open(dir_ / (std::string(c.name) + ".sqlite3"));
    c.write(store);
    EXPECT_EQ(store.getInt("k"), c.asInt);
    EXPECT_EQ(bits(store.getFloat("k")), bits(c.asFloat));
    EXPECT_EQ(store.getString("k"), c.asString);
    EXPECT_EQ(store.has("k"), c.present);
  }
  // Reading a missing key or another type is ordinary use and must not be logged.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PreferenceStoreTest, PendingWritesAreTrackedUntilCommit) {
  PreferenceStore store(log_);
  store.open(file());
  EXPECT_FALSE(store.hasPendingWrites());
  // A commit with nothing to save succeeds.
  EXPECT_TRUE(store.commit());
  store.setInt("a", 1);
  EXPECT_TRUE(store.hasPendingWrites());
  EXPECT_TRUE(store.commit());
  EXPECT_FALSE(store.hasPendingWrites());
  // Wiping is itself a change that waits for a commit, though no key is left in memory.
  store.deleteAll();
  EXPECT_TRUE(store.hasPendingWrites());
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(store.commit());
  EXPECT_FALSE(store.hasPendingWrites());
}

// --- What reaches the file ----------------------------------------------------

TEST_F(PreferenceStoreTest, CommitAndReopenKeepsEveryValueExactly) {
  const std::pair<std::string, std::int32_t> ints[] = {
      {"zero", 0},
      {"negative", -1},
      {"min", std::numeric_limits<std::int32_t>::min()},
      {"max", std::numeric_limits<std::int32_t>::max()},
      {"0alındı", 1},
  };
  const std::pair<std::string, float> floats[] = {
      {"tenth", 0.1f},
      {"third", 1.0f / 3.0f},
      {"negative zero", -0.0f},
      {"smallest denormal", std::numeric_limits<float>::denorm_min()},
      {"largest", std::numeric_limits<float>::max()},
      {"lowest", std::numeric_limits<float>::lowest()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"minus infinity", -std::numeric_limits<float>::infinity()},
  };
  // Keys and values must go through unaltered whatever they hold: nothing at all, non-Latin
  // letters, SQL quotes, or a zero byte. The length 3 is passed explicitly because a plain literal
  // would end at that zero byte.
  const std::pair<std::string, std::string> strings[] = {
      {"empty", ""},
      {"", "empty key"},
      {"utf8", "çalışma saati — 履歴 🚜"},
      {"ключ", "value under a Cyrillic key"},
      {"quote's \"key\"", "it's; DROP TABLE prefs; --"},
      {"embedded nul", std::string("a\0b", 3)},
      {"long", std::string(100000, 'z')},
  };
  {
    PreferenceStore store(log_);
    store.open(file());
    for (const auto& [key, value] : ints) store.setInt(key, value);
    for (const auto& [key, value] : floats) store.setFloat(key, value);
    for (const auto& [key, value] : strings) store.setString(key, value);
    // Kept out of the table because NaN is unequal even to itself; it is checked with isnan()
    // instead of by its bits.
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store.commit());
    store.abandon();  // only the commit may have saved them
  }
  PreferenceStore store(log_);
  store.open(file());
  for (const auto& [key, value] : ints) EXPECT_EQ(store.getInt(key), value) << key;
  for (const auto& [key, value] : floats) EXPECT_EQ(bits(store.getFloat(key)), bits(value)) << key;
  for (const auto& [key, value] : strings) EXPECT_EQ(store.getString(key), value) << key;
  EXPECT_TRUE(std::isnan(store.getFloat("nan")));
  // 5 ints, 8 floats, 7 strings and the NaN make 21. The keys are all different, so a smaller
  // number would mean that two of them were merged or one was lost.
  EXPECT_EQ(store.size(), std::size(ints) + std::size(floats) + std::size(strings) + 1);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PreferenceStoreTest, ReplacedTypeIsWhatTheFileKeeps) {
  {
    PreferenceStore store(log_);
    store.open(file());
    store.setInt("k", 5);
    ASSERT_TRUE(store.commit());
    // The second commit has to replace the type along with the value, or the key would read back
    // as an int or not at all.
    store.setString("k", "five");
    ASSERT_TRUE(store.commit());
    store.abandon();
  }
  PreferenceStore store(log_);
  store.open(file());
  EXPECT_EQ(store.getString("k"), "five");
  EXPECT_EQ(store.getInt("k"), 0);
}

TEST_F(PreferenceStoreTest, LaterCommitsKeepRowsTheyDoNotTouch) {
  {
    PreferenceStore store(log_);
    store.open(file());
    store.setInt("a", 1);
    store.setInt("b", 2);
    ASSERT_TRUE(store.commit());
    store.close();
  }
  {
    PreferenceStore store(log_);
    store.open(file());
    // This run writes only "a"; "b" is known to it from the file alone and must survive the
    // commit.
    store.setInt("a", 10);
    ASSERT_TRUE(store.commit());
    store.abandon();
  }
  PreferenceStore store(log_);
  store.open(file());
  EXPECT_EQ(store.getInt("a"), 10);
  EXPECT_EQ(store.getInt("b"), 2);
}

TEST_F(PreferenceStoreTest, DeleteAllEmptiesTheFileAtTheNextCommit) {
  struct Case {
    const char* name;
    bool rewriteOne;
  };
  for (const Case c : {Case{"nothing rewritten", false}, Case{"one key rewritten", true}}) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / (std::string(c.name) + ".sqlite3");
    {
      PreferenceStore store(log_);
      store.open(path);
      store.setInt("a", 1);
      store.setString("b", "old");
      ASSERT_TRUE(store.commit());
      store.setFloat("c", 3.0f);  // written and wiped before any commit
      // Order matters around the wipe: "a", "b" and the uncommitted "c" were set before it and go,
      // while "b" set again after it stays.
      store.deleteAll();
      EXPECT_FALSE(store.has("a"));
      if (c.rewriteOne) store.setString("b", "new");
      ASSERT_TRUE(store.commit());
      store.abandon();
    }
    PreferenceStore store(log_);
    store.open(path);
    EXPECT_FALSE(store.has("a"));
    EXPECT_FALSE(store.has("c"));
    EXPECT_EQ(store.has("b"), c.rewriteOne);
    EXPECT_EQ(store.getString("b"), c.rewriteOne ? "new" : "");
    // The total also catches a leftover row under a key not asked for above.
    EXPECT_EQ(store.size(), c.rewriteOne ? 1u : 0u);
  }
}

TEST_F(PreferenceStoreTest, EndingTheStoreKeepsOnlyWhatWasCommittedUnlessClosed) {
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> end;  // the store is destroyed right after
    bool pendingSaved;
  };
  // close() is the one ending here that saves pending changes. A store that merely goes out of
  // scope drops them, like abandon().
  const Case cases[] = {
      {"abandon", [](PreferenceStore& s) { s.abandon(); }, false},
      {"destructor", [](PreferenceStore&) {}, false},
      {"close", [](PreferenceStore& s) { s.close(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / (std::string(c.name) + ".sqlite3");
    {
      PreferenceStore store(log_);
      store.open(path);
      store.setInt("kept", 1);
      store.setInt("changed", 1);
      ASSERT_TRUE(store.commit());
      store.setInt("changed", 2);
      // One changed key and one new key, so both an update and an insert are seen to be saved or
      // dropped.
      store.setString("added", "late");
      c.end(store);
    }
    PreferenceStore store(log_);
    store.open(path);
    EXPECT_EQ(store.getInt("kept"), 1);
    EXPECT_EQ(store.getInt("changed"), c.pendingSaved ? 2 : 1);
    EXPECT_EQ(store.has("added"), c.pendingSaved);
  }
}

TEST_F(PreferenceStoreTest, KilledProcessLeavesExactlyWhatItCommitted) {
  // The child runs the store in a process of its own, because SIGKILL cannot be caught and leaves
  // no chance for destructors or a last save.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    engine::Log log;
    log.setConsoleLevel(LogLevel::error);
    PreferenceStore store(log);
    store.open(file());
    store.setInt("first", 1);
    store.setString("name", "Ana");
    // _exit() skips the test framework's and the parent's exit handlers, which the child
    // inherited. Status 1 marks a failed commit.
    if (!store.commit()) _exit(1);
    store.setFloat("second", 2.5f);
    if (!store.commit()) _exit(1);
    store.setInt("first", 100);
    store.setInt("uncommitted", 3);
    raise(SIGKILL);
    // Reached only if the signal did not end the process; the parent then sees a normal exit and
    // fails.
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  PreferenceStore store(log_);
  store.open(file());
  // 1 and not 100: the later value was pending when the process died. The three keys are "first",
  // "name" and "second".
  EXPECT_EQ(store.getInt("first"), 1);
  EXPECT_EQ(store.getString("name"), "Ana");
  EXPECT_EQ(store.getFloat("second"), 2.5f);
  EXPECT_FALSE(store.has("uncommitted"));
  EXPECT_EQ(store.size(), 3u);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PreferenceStoreTest, OpenCreatesMissingFolders) {
  // Neither "a" nor "b" exists yet, so more than one level has to be created.
  const fs::path path = dir_ / "a" / "b" / "prefs.sqlite3";
  {
    PreferenceStore store(log_);
    store.open(path);
    store.setInt("a", 1);
    ASSERT_TRUE(store.commit());
  }
  PreferenceStore store(log_);
  store.open(path);
  EXPECT_EQ(store.getInt("a"), 1);
  EXPECT_TRUE(log_.lines().empty());
}

// --- Files that are not a store ---------------------------------------------

const std::string kGarbage = [] {
  std::string bytes;
  // A fixed pattern, so failures repeat. It starts with byte 11, not with the S of SQLite's
  // header, and as 37 is odd every run of 256 bytes holds each byte value once.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
  return bytes;
}();

void createTable(const fs::path& file, const std::string& rows) {
  // The value column has no declared type, so SQLite stores what a row gives it without
  // converting. That lets the callers plant rows whose value does not match their type number.
  runSql(file,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID;" + rows);
}

void copyFixture(const char* name, const fs::path& to) {
  // copy_file throws if the target exists, so the folder must not hold a store yet.
  fs::copy_file(fs::path(HH_TEST_FIXTURES) / "prefs" / name, to);
}

TEST_F(PreferenceStoreTest, FilesThatAreNotAStoreAreMovedAsideIntactAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"garbage bytes", [](const fs::path& f) { writeBytes(f, kGarbage); }},
      {"garbage after a database header",
       [](const fs::path& f) { writeBytes(f, std::string("SQLite format 3", 16) + kGarbage); }},
      {"table of another shape",
       [](const fs::path& f) {
         runSql(f, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', 1);");
       }},
      {"key is not the primary key",
       [](const fs::path& f) {
         // With this key the same name could appear twice under different types, so it would no
         // longer identify one value.
         runSql(f, "CREATE TABLE prefs(key TEXT, type INTEGER, value, PRIMARY KEY(key, type));");
       }},
      {"unknown type",
       [](const fs::path& f) { createTable(f, "INSERT INTO prefs VALUES('a', 1, 5), ('b', 9, 'x');"); }},
      {"value not of its type",
       [](const fs::path& f) { createTable(f, "INSERT INTO prefs VALUES('a', 1, 'loud');"); }},
      {"int out of range",
       [](const fs::path& f) { createTable(f, "INSERT INTO prefs VALUES('a', 1, 5000000000);"); }},
      // Their rows read one by one, but a write into them committed, then
      // read as missing at the next start.
      {"damaged tree", [](const fs::path& f) { copyFixture("damaged_btree.sqlite3", f); }},
      {"keys out of order", [](const fs::path& f) { copyFixture("keys_out_of_order.sqlite3", f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    const fs::path folder = dir_ / c.name;
    fs::create_directory(folder);
    const fs::path path = folder / "prefs.sqlite3";
    c.make(path);
    // Taken before the store sees the file, so the comparison shows that not even the failed
    // opening changed a byte.
    const std::string original = readBytes(path);

    PreferenceStore store(log_);
    store.open(path);
    EXPECT_EQ(store.size(), 0u);
    const auto moved = brokenFiles(path);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0]), original);
    ASSERT_EQ(lines(LogLevel::error), 1u);
    const std::string message = firstLine(LogLevel::error);
    EXPECT_NE(message.find(moved[0].string()), std::string::npos) << message;
    // The new name begins with the old path, so the path is found once by itself and once inside
    // the new name.
    EXPECT_EQ(occurrences(message, path.string()), 2u) << message;  // the file, then the new name

    store.setInt("fresh", 1);
    ASSERT_TRUE(store.commit());
    store.close();
    // The replacement must be accepted as a proper store: a second opening moves nothing more and
    // logs nothing more.
    store.open(path);
    EXPECT_EQ(store.getInt("fresh"), 1);
    EXPECT_EQ(brokenFiles(path).size(), 1u);
    EXPECT_EQ(lines(LogLevel::error), 1u);
  }
}

TEST_F(PreferenceStoreTest, MovingAsideNeverReplacesAnExistingFile) {
  writeBytes(file(), kGarbage);
  writeBytes(withSuffix(file(), "-wal"), "wal of the garbage");
  writeBytes(withSuffix(file(), "-shm"), "shm of the garbage");
  // Take every name the move could pick during the next seconds, with and
  // without the first counter; each must keep its bytes.
  std::map<fs::path, std::string> taken;
  // Three seconds times two suffixes take six names. The store must open within that time for its
  // stamp to fall among them.
  for (int second = 0; second < 3; ++second) {
    for (const char* suffix : {"", "-1"}) {
      const fs::path name = withSuffix(brokenName(file(), second), suffix);
      taken[name] = "already here: " + name.string();
      writeBytes(name, taken[name]);
    }
  }

  PreferenceStore store(log_);
  store.open(file());

  for (const auto& [name, bytes] : taken) EXPECT_EQ(readBytes(name), bytes) << name;
  std::vector<fs::path> moved;
  // What remains after leaving out the planted names is the one the store chose.
  for (const fs::path& name : brokenFiles(file()))
    if (!taken.contains(name)) moved.push_back(name);
  ASSERT_EQ(moved.size(), 1u);
  // The bare name and "-1" are taken, so the counter has to go on to 2.
  EXPECT_TRUE(moved[0].string().ends_with("-2")) << moved[0];
  EXPECT_EQ(readBytes(moved[0]), kGarbage);
  // The companions move under the same new name, so the set stays together as one database.
  EXPECT_EQ(readBytes(withSuffix(moved[0], "-wal")), "wal of the garbage");
  EXPECT_EQ(readBytes(withSuffix(moved[0], "-shm")), "shm of the garbage");

  EXPECT_EQ(store.size(), 0u);
  store.setString("k", "v");
  EXPECT_TRUE(store.commit());
}

TEST_F(PreferenceStoreTest, DatabasesThatCanHoldTheTableAreUsedAsTheyAre) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // SQLite treats an empty file as an empty database, other tables do not conflict with this one,
  // and SQL column names ignore case. None of these is a reason to move the file aside.
  const Case cases[] = {
      {"empty file", [](const fs::path& f) { writeBytes(f, ""); }},
      {"database with other tables",
       [](const fs::path& f) { runSql(f, "CREATE TABLE other(x); INSERT INTO other VALUES(42);"); }},
      {"upper-case column names", [](const fs::path& f) {
         runSql(f,
                "CREATE TABLE prefs(KEY TEXT PRIMARY KEY, TYPE INTEGER NOT NULL, VALUE) WITHOUT ROWID;"
                "INSERT INTO prefs VALUES('a', 1, 7);");
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directory(folder);
    const fs::path path = folder / "prefs.sqlite3";
    c.make(path);
    PreferenceStore store(log_);
    store.open(path);
    // Writing and reopening shows that the file was not only accepted but also works as a store.
    store.setInt("b", 2);
    ASSERT_TRUE(store.commit());
    store.close();
    store.open(path);
    EXPECT_EQ(store.getInt("b"), 2);
    EXPECT_TRUE(brokenFiles(path).empty());
  }
  EXPECT_EQ(lines(LogLevel::error), 0u);
}

// --- Paths that are not regular files --------------------------------------

// Kills the process with SIGALRM unless cancelled in time, so a call that
// blocks fails its test instead of stalling the whole run.
class HangGuard {
 public:
  // A process has a single alarm, so guards must not be nested: the end of the inner one would
  // cancel the outer.
  explicit HangGuard(unsigned seconds) { alarm(seconds); }
  ~HangGuard() { alarm(0); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

bool makeSocket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Unix socket paths have a small fixed limit. Using >= leaves a byte for the closing zero, which
  // the zeroed address already holds.
  if (fd < 0 || path.string().size() >= sizeof address.sun_path) return false;
  std::copy_n(path.c_str(), path.string().size(), address.sun_path);
  // bind() is what creates the socket file, and closing the descriptor leaves it in place.
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

TEST_F(PreferenceStoreTest, NonRegularStoreFilesAreNeverOpenedNorMovedAndTheGamePlaysInMemory) {
  struct Case {
    const char* name;
    const char* suffix;  // where the obstacle stands: the file or a companion
    std::function<bool(const fs::path&)> make;
    const char* kind;  // how the error line names it
    // True when the obstacle replaces just a companion: the main file is still a regular store,
    // and its values must be readable.
    bool progressRead;
  };
  const fs::path elsewhere = dir_ / "elsewhere.sqlite3";
  const Case cases[] = {
      {"FIFO", "", [](const fs::path& p) { return mkfifo(p.c_str(), 0600) == 0; }, "named pipe", false},
      {"socket", "", makeSocket, "socket", false},
      {"character device", "",
       [](const fs::path& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
       "character device", false},
      {"symlink to a store", "",
       [&](const fs::path& p) {
         fs::create_symlink(elsewhere, p);
         return true;
       },
       "symbolic link", false},
      {"FIFO as -wal", "-wal", [](const fs::path& p) { return mkfifo(p.c_str(), 0600) == 0; }, "named pipe",
       true},
      {"FIFO as -shm", "-shm", [](const fs::path& p) { return mkfifo(p.c_str(), 0600) == 0; }, "named pipe",
       true},
  };
  {
    PreferenceStore store(log_);
    store.open(elsewhere);
    store.setInt("elsewhere", 1);
    ASSERT_TRUE(store.commit());
    store.close();
  }
  // Taken to show later that the store neither followed the symbolic link nor wrote through it.
  const std::string elsewhereBytes = readBytes(elsewhere);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    const fs::path folder = dir_ / c.name;
    fs::create_directory(folder);
    const fs::path path = folder / "prefs.sqlite3";
    // A companion case needs a real store beside the obstacle. For the others the path itself must
    // stay free, since the obstacle takes it.
    if (*c.suffix != '\0') {
      PreferenceStore store(log_);
      store.open(path);
      store.setInt("kept", 1);
      ASSERT_TRUE(store.commit());
      store.close();
    }
    const fs::path obstacle = withSuffix(path, c.suffix);
    if (!c.make(obstacle)) {  // a device node needs root, a socket a short path
      std::cout << "skipping the " << c.name << " case: " << std::strerror(errno) << '\n';
      continue;
    }
    // symlink_status() does not follow links, so a link is reported as a link and not as the store
    // it points to.
    const auto type = fs::symlink_status(obstacle).type();

    PreferenceStore store(log_);
    // With no waiting time each commit below makes a real attempt.
    store.setRetryInterval(0s);
    {
      // Opening a FIFO can block until another process opens its other end; the guard turns such a
      // wait into a failure after 20 seconds.
      HangGuard guard(20);
      store.open(path);
      store.setInt("added", 2);
      for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.commit());
    }
    EXPECT_EQ(store.getInt("kept"), c.progressRead ? 1 : 0);
    EXPECT_EQ(store.getInt("added"), 2);
    // One failed opening and three failed commits together give one error line.
    ASSERT_EQ(lines(LogLevel::error), 1u);
    const std::string message = firstLine(LogLevel::error);
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.kind), std::string::npos) << message;
    EXPECT_EQ(fs::symlink_status(obstacle).type(), type);
    EXPECT_TRUE(brokenFiles(path).empty());
    EXPECT_EQ(readBytes(elsewhere), elsewhereBytes);

    // For the symbolic link this removes the link and leaves its target alone.
    fs::remove(obstacle);
    // The same store object recovers without being reopened, and announces it with one info line.
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(lines(LogLevel::info), 1u);
    store.close();
    store.open(path);
    EXPECT_EQ(store.getInt("kept"), c.progressRead ? 1 : 0);
    EXPECT_EQ(store.getInt("added"), 2);
  }
}

// --- Stores that cannot be written ------------------------------------------

TEST_F(PreferenceStoreTest, PathThatCannotBeOpenedKeepsChangesInMemoryUntilItCan) {
  // The obstacle blocks root too; it must survive untouched, and removing it
  // makes the path usable.
  struct Case {
    const char* name;
    fs::path path;
    fs::path obstacle;
  };
  const Case cases[] = {
      {"a file where a folder should be", dir_ / "file" / "prefs" / "prefs.sqlite3", dir_ / "file"},
      {"a folder where the file should be", dir_ / "folder" / "prefs.sqlite3",
       dir_ / "folder" / "prefs.sqlite3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    fs::create_directories(c.obstacle.parent_path());
    // In one case the obstacle is a file above the path, in the other a folder at the path itself.
    // The folder gets a child because an empty one could be removed or replaced by a plain remove
    // or rename.
    if (c.obstacle == c.path) {
      fs::create_directories(c.obstacle / "inside");
    } else {
      writeBytes(c.obstacle, "in the way");
    }

    PreferenceStore store(log_);
    store.setRetryInterval(0s);
    store.open(c.path);
    EXPECT_EQ(store.size(), 0u);
    store.setInt("volume", 7);
    store.setString("name", "Ana");
    for (int i = 0; i < 5; ++i) {
      // The value changes before each failed commit, so at the end memory must hold the last one,
      // 4, and that is what gets saved.
      store.setInt("count", i);
      EXPECT_FALSE(store.commit());
    }
    EXPECT_TRUE(store.hasPendingWrites());
    EXPECT_EQ(store.getInt("volume"), 7);
    EXPECT_EQ(store.getInt("count"), 4);
    ASSERT_EQ(lines(LogLevel::error), 1u);
    EXPECT_NE(firstLine(LogLevel::error).find(c.path.string()), std::string::npos);
    EXPECT_EQ(lines(LogLevel::info), 0u);
    if (c.obstacle == c.path) {
      EXPECT_TRUE(fs::is_directory(c.obstacle / "inside"));
    } else {
      EXPECT_EQ(readBytes(c.obstacle), "in the way");
    }
    EXPECT_TRUE(brokenFiles(c.path).empty());

    // With the obstacle gone the next commit also has to create the folders the path needs.
    fs::remove_all(c.obstacle);
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(store.hasPendingWrites());
    EXPECT_EQ(lines(LogLevel::info), 1u);
    EXPECT_EQ(lines(LogLevel::error), 1u);
    store.close();

    // Reopening reads from the file, so the values can no longer come from memory.
    store.open(c.path);
    EXPECT_EQ(store.getInt("volume"), 7);
    EXPECT_EQ(store.getString("name"), "Ana");
    EXPECT_EQ(store.getInt("count"), 4);
  }
}

TEST_F(PreferenceStoreTest, RetriesWaitForTheIntervalButCloseTriesOnceMore) {
  const fs::path blocker = dir_ / "blocker";
  writeBytes(blocker, "in the way");
  const fs::path path = blocker / "prefs.sqlite3";

  PreferenceStore store(log_);  // default interval of a second
  store.open(path);
  // The commit must follow open() within the interval, which is why nothing slow stands between
  // them.
  store.setInt("a", 1);
  fs::remove(blocker);
  EXPECT_FALSE(store.commit());       // too soon after the failure in open()
  EXPECT_FALSE(fs::exists(blocker));  // so nothing was tried
  EXPECT_TRUE(store.hasPendingWrites());
  // close() is the last chance to save, so it tries regardless of the interval.
  store.close();

  store.open(path);
  EXPECT_EQ(store.getInt("a"), 1);
}

TEST_F(PreferenceStoreTest, FullDiskKeepsChangesInMemoryAndSavesThemWhenSpaceReturns) {
  {
    PreferenceStore store(log_);
    store.open(file());
    store.setInt("kept", 1);
    store.setString("name", "before");
    ASSERT_TRUE(store.commit());
    store.close();
  }
  PreferenceStore store(log_);
  store.setRetryInterval(0s);
  store.open(file());
  // 1 MiB, four times the 256 KiB limit set below, so the commit cannot fit however it is written.
  const std::string big(1 << 20, 'x');
  {
    FileSizeLimit limit(256 * 1024);
    // The wipe and the new values belong to one commit. If they were saved in parts, the failure
    // could leave the old rows deleted and the new ones missing.
    store.deleteAll();
    store.setString("name", big);
    store.setInt("fresh", 2);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.commit());
    EXPECT_EQ(lines(LogLevel::error), 1u);
    EXPECT_FALSE(store.has("kept"));
    EXPECT_EQ(store.getInt("fresh"), 2);

    // The failed commits left the file as it was.
    engine::Log readerLog;
    readerLog.setConsoleLevel(LogLevel::error);
    PreferenceStore reader(readerLog);
    // A second store on the same file, opened while the first is still in use. Its own log keeps
    // its lines out of the counts on log_.
    reader.open(file());
    EXPECT_EQ(reader.getInt("kept"), 1);
    EXPECT_EQ(reader.getString("name"), "before");
    EXPECT_FALSE(reader.has("fresh"));
    // Leaves without saving, so the reader cannot affect the file.
    reader.abandon();
  }
  // The limit ended with the block, and the pending wipe and values go through in full.
  EXPECT_TRUE(store.commit());
  EXPECT_EQ(lines(LogLevel::error), 1u);
  EXPECT_EQ(lines(LogLevel::info), 1u);
  store.close();

  store.open(file());
  EXPECT_FALSE(store.has("kept"));
  EXPECT_EQ(store.getString("name"), big);
  EXPECT_EQ(store.getInt("fresh"), 2);
}

TEST_F(PreferenceStoreTest, StoreWhoseCompanionFileCannotBeMadeIsReadAndRetried) {
  // A folder in place of the -shm or -wal file stops SQLite from opening the
  // WAL store for writing, for root too; the values must still load.
  for (const char* companion : {"-shm", "-wal"}) {
    SCOPED_TRACE(companion);
    log_.clear();
    const fs::path folder = dir_ / companion;
    fs::create_directory(folder);
    const fs::path path = folder / "prefs.sqlite3";
    {
      PreferenceStore store(log_);
      store.open(path);
      store.setInt("kept", 1);
      store.setString("name", "Ana");
      ASSERT_TRUE(store.commit());
      store.close();
    }
    const fs::path obstacle = withSuffix(path, companion);
    fs::create_directory(obstacle);
    const std::string before = readBytes(path);

    PreferenceStore store(log_);
    store.setRetryInterval(0s);
    store.open(path);
    EXPECT_EQ(store.getInt("kept"), 1);
    EXPECT_EQ(store.getString("name"), "Ana");
    store.setInt("added", 2);
    store.setString("name", "Bea");  // pending changes win over the file on reconnecting
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.commit());
    EXPECT_EQ(lines(LogLevel::error), 1u);
    // Neither the reading nor the failed attempts may touch the main file or take the folder away.
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(fs::is_directory(obstacle));
    EXPECT_TRUE(brokenFiles(path).empty());

    fs::remove(obstacle);
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(lines(LogLevel::info), 1u);
    store.close();
    store.open(path);
    EXPECT_EQ(store.getInt("kept"), 1);
    EXPECT_EQ(store.getInt("added"), 2);
    EXPECT_EQ(store.getString("name"), "Bea");
  }
}

// Every entry of a folder with its size and a hash of its bytes.
std::map<std::string, std::pair<std::size_t, std::size_t>> snapshot(const fs::path& folder) {
  // Keyed by name, so two snapshots are equal only if no entry was added, removed or resized and
  // the hashes agree.
  std::map<std::string, std::pair<std::size_t, std::size_t>> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // Anything that is not a regular file counts as empty and is never opened.
    const std::string bytes = entry.is_regular_file() ? readBytes(entry.path()) : "";
    entries[entry.path().filename().string()] = {bytes.size(), std::hash<std::string>{}(bytes)};
  }
  return entries;
}

// Sets TMPDIR for the scope and puts the old value back.
class TemporaryFolderVariable {
 public:
  explicit TemporaryFolderVariable(const fs::path& value) {
    // The value is copied because setenv() may invalidate the pointer that getenv() returned.
    if (const char* old = getenv("TMPDIR")) saved_ = old;
    setenv("TMPDIR", value.c_str(), 1);
  }
  ~TemporaryFolderVariable() {
    // An empty string stands for a variable that was not set, which is then removed rather than
    // left empty.
    if (saved_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", saved_.c_str(), 1);
    }
  }
  TemporaryFolderVariable(const TemporaryFolderVariable&) = delete;
  TemporaryFolderVariable& operator=(const TemporaryFolderVariable&) = delete;

 private:
  std::string saved_;
};

TEST_F(PreferenceStoreTest, ReadOnlyStoreShowsCommittedProgressTouchesNothingAndSavesOnceWritable) {
  // "In the log" leaves the last commit in the write-ahead log with no -shm
  // file, as a killed game on a folder that turned read-only does; SQLite
  // cannot read such a log read-only, so the store must read a private copy.
  struct Case {
    const char* name;
    bool folderReadOnly;
    bool progressInLog;
    bool temporaryFolder;  // for the private copy
  };
  const Case cases[] = {
      {"read-only folder", true, false, true},
      {"read-only file", false, false, true},
      {"read-only folder, progress in the log", true, true, true},
      {"read-only file, progress in the log", false, true, true},
      {"read-only folder, progress in the log, no temporary folder", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    const fs::path folder = dir_ / c.name;
    const fs::path path = folder / "prefs.sqlite3";
    {
      PreferenceStore store(log_);
      // Builds two generations: 24998 ends up in the main file through close(), then 25998 is
      // committed. Depending on the case the newer value is left in the log or closed into the
      // main file too.
      store.open(path);
      store.setInt("money", 24998);
      store.setInt("kept", 1);
      ASSERT_TRUE(store.commit());
      store.close();  // checkpointed into the main file
      store.open(path);
      store.setInt("money", 25998);
      ASSERT_TRUE(store.commit());
      if (c.progressInLog) {
        // abandon() ends the store without folding the log into the main file; the size check
        // below makes sure the log really holds something.
        store.abandon();
        fs::remove(withSuffix(path, "-shm"));
        ASSERT_GT(fs::file_size(withSuffix(path, "-wal")), 0u);
      } else {
        store.close();
      }
    }
    // Has to come before the lock and the store, as the baseline for the check that nothing was
    // touched.
    const auto before = snapshot(folder);
    ReadOnlyPath locked(c.folderReadOnly ? folder : path);
    // Some users can write in spite of permissions. Where nothing holds them back the scenario
    // cannot be set up, so the whole test is skipped.
    if (!locked.holds())
      GTEST_SKIP() << "neither a read-only mount nor permissions stop this user from writing";
    // Without a place for the private copy just the main file can be read, which still says 24998.
    // That older value is accepted, but only with a warning.
    const bool stale = c.progressInLog && !c.temporaryFolder;

    PreferenceStore store(log_);
    store.setRetryInterval(0s);
    {
      // The variable points to a missing folder just while the store opens; the optional puts it
      // back at the end of the block, or does nothing in the other cases.
      std::optional<TemporaryFolderVariable> noTemporaryFolder;
      if (!c.temporaryFolder) noTemporaryFolder.emplace(dir_ / "missing");
      store.open(path);
    }
    EXPECT_EQ(store.getInt("money"), stale ? 24998 : 25998);
    EXPECT_EQ(store.getInt("kept"), 1);
    ASSERT_EQ(lines(LogLevel::warning), stale ? 1u : 0u);
    if (stale) {
      const std::string warning = firstLine(LogLevel::warning);
      EXPECT_NE(warning.find(path.string()), std::string::npos) << warning;
      EXPECT_NE(warning.find("may be older than what was saved"), std::string::npos) << warning;
    }
    store.setInt("added", 2);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.commit());
    EXPECT_EQ(lines(LogLevel::error), 1u);
    // Covers the names in the folder as well as the bytes, so a new -shm or a stray temporary file
    // would show up too.
    EXPECT_EQ(snapshot(folder), before);

    locked.release();
    // The store has to reconnect to the now writable file and save "added" on top of it.
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(lines(LogLevel::info), 1u);
    store.close();
    store.open(path);
    // Holds for the stale case too: 24998 was merely read and never set, so saving must not write
    // it over the newer value in the log.
    EXPECT_EQ(store.getInt("money"), 25998);  // committed progress was never lost
    EXPECT_EQ(store.getInt("kept"), 1);
    EXPECT_EQ(store.getInt("added"), 2);
  }
}

}  // namespace

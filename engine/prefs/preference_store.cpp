#include "engine/prefs/preference_store.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>
#include <memory>
#include <system_error>

#if defined(__linux__)
#include <fcntl.h>
#include <stdio.h>
#endif

#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/prefs/store_copy.h"
#include "engine/prefs/store_files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Codes of the `type` column. Floats are stored as REAL (a float widens to a
// double exactly, so it reads back bit for bit); NaN, which SQLite stores as
// NULL, reads back as a quiet NaN.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID";

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

fs::path fromUtf8(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool pathExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Renames `from` to `to` unless `to` exists; never replaces a file.
bool renameNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
#if defined(__linux__)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    ec.assign(errno, std::system_category());
    return false;
  }
#endif
  // The file system cannot refuse replacing by itself: check, then rename.
  if (pathExists(to)) {
    ec = std::make_error_code(std::errc::file_exists);
    return false;
  }
  fs::rename(from, to, ec);
  return !ec;
}

// An "immutable" URI makes SQLite read the main file alone: it neither reads
// nor creates the -wal and -shm files.
std::string immutableUri(const fs::path& path) {
  std::string uri = "file:";
  for (char c : utf8(path)) {
    if (c == '%' || c == '?' || c == '#') {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Why the store's files cannot be used at all: the file or one of its
// companions is something other than a regular file. Such a path is never
// opened (a FIFO or device could block the open, a symlink leads elsewhere)
// and never moved.
std::string nonRegularProblem(const fs::path& file) {
  if (const std::string kind = store_files::nonRegularKind(file); !kind.empty())
    return fmt::format("it is {}, not a regular file, so it is neither opened nor moved", kind);
  for (const char* companion : {"-wal", "-shm"}) {
    if (const std::string kind = store_files::nonRegularKind(withSuffix(file, companion)); !kind.empty())
      return fmt::format("its {} file is {}, not a regular file, so that file is neither opened nor moved",
                         companion, kind);
  }
  return {};
}

// Why this process may not write the store, or empty. SQLite would open a file
// it cannot write read-only and create a -shm file with the same read-only
// mode (keeping every later connection read-only even once the file is
// writable), and in a writable folder it would create -wal and -shm files:
// such a store is only read, without opening its files for writing.
std::string writeProblem(const fs::path& file) {
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (const std::string problem = store_files::writeProblem(folder); !problem.empty())
    return fmt::format("its folder is not writable ({})", problem);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path path = withSuffix(file, suffix);
    if (const std::string problem = store_files::writeProblem(path); !problem.empty())
      return fmt::format("{} is not writable ({})", utf8(path.filename()), problem);
  }
  return {};
}

bool isNotAStore(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

std::string errorText(sqlite3* db, int code) {
  return db != nullptr && sqlite3_errcode(db) == code ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

sqlite3* openConnection(const std::string& name, int flags, std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) return db;
  error = errorText(db, rc);
  sqlite3_close(db);
  return nullptr;
}

// Closes a connection without checkpointing: leaves the files as they were.
void closeUntouched(sqlite3* db) {
  if (db == nullptr) return;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
}

bool equalsNoCase(const unsigned char* text, std::string_view expected) {
  if (text == nullptr) return false;
  return sqlite3_stricmp(reinterpret_cast<const char*>(text), std::string(expected).c_str()) == 0;
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

enum class ReadStatus { ok, notAStore, failed };

}  // namespace

struct PreferenceStore::Row {
  std::string key;
  Value value;
};

struct PreferenceStore::Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* clear = nullptr;
  sqlite3_stmt* upsert = nullptr;

  explicit Database(sqlite3* connection) : db(connection) {}
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { close(false); }

  void close(bool checkpoint) {
    for (sqlite3_stmt** stmt : {&begin, &commit, &rollback, &clear, &upsert}) {
      sqlite3_finalize(*stmt);
      *stmt = nullptr;
    }
    if (checkpoint) {
      sqlite3_close(db);
    } else {
      closeUntouched(db);
    }
    db = nullptr;
  }

  static ReadStatus readStore(sqlite3* db, std::vector<Row>& rows, std::string& message);

  // Switches to WAL, creates the table and prepares the statements every
  // commit reuses.
  bool prepareWrites(std::string& error) {
    if (sqlite3_db_readonly(db, "main") == 1) {
      error = sqlite3_errstr(SQLITE_READONLY);
      return false;
    }
    {
      Statement mode(db, "PRAGMA journal_mode=WAL");
      const int rc = mode.step();
      if (rc != SQLITE_ROW) {
        error = errorText(db, rc);
        return false;
      }
      if (!equalsNoCase(sqlite3_column_text(mode.get(), 0), "wal")) {
        error = fmt::format("cannot use a WAL journal (journal mode stays {})",
                            reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)));
        return false;
      }
    }
    for (const char* sql : {"PRAGMA synchronous=NORMAL", kCreateTable}) {
      const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        error = errorText(db, rc);
        return false;
      }
    }
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&clear, "DELETE FROM prefs"},
        {&upsert,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
    };
    for (const auto& [stmt, sql] : statements) {
      const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
      if (rc != SQLITE_OK) {
        error = errorText(db, rc);
        return false;
      }
    }
    return true;
  }
};

// Reads every row of a store, checking the table's shape and each row's type.
// `notAStore` means the file is not a preference store (and is moved aside);
// `failed` means it could not be read. A database without the table is an
// empty store.
ReadStatus PreferenceStore::Database::readStore(sqlite3* db, std::vector<Row>& rows, std::string& message) {
  rows.clear();
  auto failure = [&](int rc) {
    message = errorText(db, rc);
    return isNotAStore(rc) ? ReadStatus::notAStore : ReadStatus::failed;
  };
  auto notAStore = [&](std::string reason) {
    message = std::move(reason);
    return ReadStatus::notAStore;
  };

  {
    // A damaged file may read row by row and take writes that the next start
    // cannot find: the whole file is checked before anything is trusted (the
    // quick check misses keys out of order).
    Statement check(db, "PRAGMA integrity_check(1)");
    const int rc = check.step();
    if (rc != SQLITE_ROW) return failure(rc);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    std::string text = verdict ? verdict : "";
    if (text != "ok") {
      constexpr std::string_view heading = "*** in database main ***\n";
      if (text.starts_with(heading)) text.erase(0, heading.size());
      std::replace(text.begin(), text.end(), '\n', ' ');
      return notAStore(fmt::format("the file is damaged: {}", text));
    }
  }

  bool hasTable = false;
  {
    Statement columns(db, "PRAGMA table_info(prefs)");
    constexpr std::string_view kNames[] = {"key", "type", "value"};
    int count = 0;
    int rc = SQLITE_OK;
    while ((rc = columns.step()) == SQLITE_ROW) {
      sqlite3_stmt* row = columns.get();
      const bool primaryKey = sqlite3_column_int(row, 5) != 0;
      if (count >= 3 || !equalsNoCase(sqlite3_column_text(row, 1), kNames[count]) ||
          primaryKey != (count == 0)) {
        return notAStore("table prefs has an unexpected shape");
      }
      ++count;
    }
    if (rc != SQLITE_DONE) return failure(rc);
    if (count != 0 && count != 3) return notAStore("table prefs has an unexpected shape");
    hasTable = count == 3;
  }
  if (!hasTable) {
    // No table yet (it is created for writing); only check the file reads.
    Statement probe(db, "SELECT count(*) FROM sqlite_master");
    const int rc = probe.step();
    return rc == SQLITE_ROW ? ReadStatus::ok : failure(rc);
  }

  Statement select(db, "SELECT key, type, value FROM prefs");
  int rc = SQLITE_OK;
  while ((rc = select.step()) == SQLITE_ROW) {
    sqlite3_stmt* row = select.get();
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
      return notAStore("a row has a key or type of the wrong kind");
    }
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const sqlite3_int64 type = sqlite3_column_int64(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    if (type == kTypeInt && storage == SQLITE_INTEGER) {
      const sqlite3_int64 value = sqlite3_column_int64(row, 2);
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max())
        return notAStore(fmt::format("key '{}' holds an integer out of range", key));
      rows.push_back({std::move(key), static_cast<std::int32_t>(value)});
    } else if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      rows.push_back({std::move(key), static_cast<float>(sqlite3_column_double(row, 2))});
    } else if (type == kTypeFloat && storage == SQLITE_NULL) {
      rows.push_back({std::move(key), std::numeric_limits<float>::quiet_NaN()});
    } else if (type == kTypeString && storage == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
      rows.push_back(
          {std::move(key), std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2)))});
    } else if (type != kTypeInt && type != kTypeFloat && type != kTypeString) {
      return notAStore(fmt::format("key '{}' has unknown type {}", key, type));
    } else {
      return notAStore(fmt::format("key '{}' holds a value that does not match its type {}", key, type));
    }
  }
  if (rc != SQLITE_DONE) return failure(rc);
  return ReadStatus::ok;
}

PreferenceStore::PreferenceStore(Log& log) : log_(log) {}

PreferenceStore::~PreferenceStore() { abandon(); }

void PreferenceStore::open(const fs::path& file) {
  close();
  file_ = file;
  attached_ = true;
  failing_ = false;
  std::string error;
  bool loaded = false;
  if (connect(error, loaded)) return;
  fail(error, std::chrono::steady_clock::now());
  // Loaded once: retries only try to connect for writing.
  if (!loaded) loadReadOnly();
}

void PreferenceStore::close() {
  if (!attached_) return;
  // Quitting is the last chance to save: try even inside the retry delay.
  commitPending(true);
  disconnect(true);
  detach();
}

void PreferenceStore::abandon() {
  if (!attached_) return;
  disconnect(false);
  detach();
}

void PreferenceStore::detach() {
  values_.clear();
  dirty_.clear();
  wiped_ = false;
  failing_ = false;
  attached_ = false;
}

void PreferenceStore::disconnect(bool checkpoint) {
  if (db_ == nullptr) return;
  db_->close(checkpoint);
  delete db_;
  db_ = nullptr;
}

const PreferenceStore::Value* PreferenceStore::find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::int32_t PreferenceStore::getInt(std::string_view key) const {
  const Value* value = find(key);
  const auto* number = value != nullptr ? std::get_if<std::int32_t>(value) : nullptr;
  return number != nullptr ? *number : 0;
}

float PreferenceStore::getFloat(std::string_view key) const {
  const Value* value = find(key);
  const auto* number = value != nullptr ? std::get_if<float>(value) : nullptr;
  return number != nullptr ? *number : 0.0f;
}

std::string PreferenceStore::getString(std::string_view key) const {
  const Value* value = find(key);
  const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
  return text != nullptr ? *text : std::string();
}

bool PreferenceStore::has(std::string_view key) const { return find(key) != nullptr; }

void PreferenceStore::setInt(std::string_view key, std::int32_t value) { set(key, value); }
void PreferenceStore::setFloat(std::string_view key, float value) { set(key, value); }
void PreferenceStore::setString(std::string_view key, std::string_view value) {
  set(key, std::string(value));
}

void PreferenceStore::set(std::string_view key, Value value) {
  if (const auto it = values_.find(key); it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PreferenceStore::deleteAll() {
  values_.clear();
  dirty_.clear();
  wiped_ = true;
}

bool PreferenceStore::commit() { return commitPending(false); }

bool PreferenceStore::commitPending(bool ignoreRetryDelay) {
  if (!hasPendingWrites()) return true;
  if (!attached_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (failing_ && !ignoreRetryDelay && now < nextRetry_) return false;
  std::string error;
  bool loaded = false;
  if (db_ == nullptr && !connect(error, loaded)) return fail(error, now);
  if (!writePending(error)) {
    // Reconnect on the next try: a read-only connection stays read-only.
    disconnect(false);
    return fail(error, now);
  }
  dirty_.clear();
  wiped_ = false;
  if (failing_) {
    failing_ = false;
    log_.info("preference store: {} is writable again; pending changes saved", utf8(file_));
  }
  return true;
}

bool PreferenceStore::fail(const std::string& error, std::chrono::steady_clock::time_point now) {
  if (!failing_) {
    log_.error("preference store: cannot write {}: {}; keeping changes in memory and retrying", utf8(file_),
               error);
    failing_ = true;
  }
  nextRetry_ = now + retryInterval_;
  return false;
}

bool PreferenceStore::writePending(std::string& error) {
  Database& d = *db_;
  auto run = [&](sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) error = errorText(d.db, rc);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
  };
  auto abort = [&] {
    if (sqlite3_get_autocommit(d.db) == 0) {
      const std::string cause = error;
      run(d.rollback);
      error = cause;
    }
    return false;
  };

  if (!run(d.begin)) return abort();
  if (wiped_ && !run(d.clear)) return abort();
  for (const std::string& key : dirty_) {
    const Value* value = find(key);
    if (value == nullptr) continue;
    sqlite3_bind_text(d.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(d.upsert, 2, static_cast<int>(value->index()) + kTypeInt);
    if (const auto* number = std::get_if<std::int32_t>(value)) {
      sqlite3_bind_int(d.upsert, 3, *number);
    } else if (const auto* real = std::get_if<float>(value)) {
      sqlite3_bind_double(d.upsert, 3, static_cast<double>(*real));
    } else {
      const std::string& text = std::get<std::string>(*value);
      sqlite3_bind_text(d.upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    if (!run(d.upsert)) return abort();
  }
  if (!run(d.commit)) return abort();
  return true;
}

// Memory wins for keys written since the last commit (and for everything
// after deleteAll); otherwise the file's value is taken.
void PreferenceStore::merge(std::vector<Row>& rows) {
  if (wiped_) return;
  for (Row& row : rows) {
    if (dirty_.find(row.key) != dirty_.end()) continue;
    values_.insert_or_assign(std::move(row.key), std::move(row.value));
  }
}

bool PreferenceStore::connect(std::string& error, bool& loaded) {
  loaded = false;
  std::vector<Row> rows;
  // A second pass opens a fresh file once a broken one has been moved aside.
  for (int pass = 0; pass < 2; ++pass) {
    std::error_code ec;
    const fs::path folder = file_.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
      fs::create_directories(folder, ec);
      if (ec) {
        error = fmt::format("cannot create folder {}: {}", utf8(folder), ec.message());
        return false;
      }
    }
    if (const std::string problem = nonRegularProblem(file_); !problem.empty()) {
      error = problem;
      return false;
    }
    if (store_files::hasForeignHeader(file_)) {
      if (!moveAside(sqlite3_errstr(SQLITE_NOTADB), error)) return false;
      continue;
    }
    if (const std::string problem = writeProblem(file_); !problem.empty()) {
      error = problem;
      return false;
    }
    sqlite3* connection =
        openConnection(utf8(file_), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, error);
    if (connection == nullptr) return false;
    auto db = std::make_unique<Database>(connection);

    std::string message;
    const ReadStatus status = Database::readStore(db->db, rows, message);
    if (status == ReadStatus::notAStore) {
      db->close(false);
      if (!moveAside(message, error)) return false;
      continue;
    }
    if (status == ReadStatus::failed) {
      error = message;
      return false;
    }
    merge(rows);
    loaded = true;
    if (!db->prepareWrites(error)) return false;
    db_ = db.release();
    return true;
  }
  error = "the file keeps turning out not to be a valid preference store";
  return false;
}

// Loads what can be read from a store that cannot be opened for writing,
// touching none of its files. With nothing in the write-ahead log the main
// file holds everything and is read as immutable; otherwise a private copy of
// both is read, so SQLite applies the log. When neither works the main file
// alone is read and a warning says the progress may be older than saved.
void PreferenceStore::loadReadOnly() {
  if (!store_files::nonRegularKind(file_).empty() || store_files::hasForeignHeader(file_)) return;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file_, ec))) return;
  const fs::path wal = withSuffix(file_, "-wal");
  std::string walProblem;
  if (const std::string kind = store_files::nonRegularKind(wal); !kind.empty()) {
    walProblem = fmt::format("its -wal file is {}", kind);
  } else if (const auto walSize = fs::file_size(wal, ec); !ec && walSize > 0) {
    StoreCopy copy(file_, walProblem);
    if (!copy.file().empty() &&
        readInto(utf8(copy.file()), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, walProblem))
      return;
  }
  std::string mainProblem;  // the same error shows up when writing is retried
  const bool readMain = readInto(immutableUri(file_),
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, mainProblem);
  if (readMain && !walProblem.empty()) {
    log_.warning(
        "preference store: read {} without its write-ahead log ({}); the progress shown may be older "
        "than what was saved",
        utf8(file_), walProblem);
  }
}

// Reads the store behind a connection name into memory. On failure returns
// false with the reason in `error`.
bool PreferenceStore::readInto(const std::string& name, int flags, std::string& error) {
  sqlite3* db = openConnection(name, flags, error);
  if (db == nullptr) return false;
  std::vector<Row> rows;
  const ReadStatus status = Database::readStore(db, rows, error);
  closeUntouched(db);
  if (status != ReadStatus::ok) return false;
  merge(rows);
  return true;
}

// Renames a file that is not a store (with its -wal and -shm files) to
// <name>.broken-<date>-<time>[-N], a name nothing uses yet.
bool PreferenceStore::moveAside(const std::string& reason, std::string& error) {
  const std::string base = utf8(file_) + ".broken-" + timestamp();
  std::error_code ec;
  for (int n = 0; n < 1000; ++n) {
    const fs::path target = fromUtf8(n == 0 ? base : fmt::format("{}-{}", base, n));
    if (pathExists(target) || pathExists(withSuffix(target, "-wal")) ||
        pathExists(withSuffix(target, "-shm")))
      continue;
    if (!renameNoReplace(file_, target, ec)) {
      if (ec == std::errc::file_exists) continue;
      break;
    }
    for (const char* companion : {"-wal", "-shm"}) {
      const fs::path from = withSuffix(file_, companion);
      if (pathExists(from) && !renameNoReplace(from, withSuffix(target, companion), ec)) {
        error = fmt::format("{} is not a valid preference store ({}); moved it to {} but not its {} file: {}",
                            utf8(file_), reason, utf8(target), companion, ec.message());
        return false;
      }
    }
    log_.error("preference store: {} is not a valid preference store ({}); moved it to {} and starting empty",
               utf8(file_), reason, utf8(target));
    return true;
  }
  error = fmt::format("{} is not a valid preference store ({}) and cannot be moved aside: {}", utf8(file_),
                      reason, ec ? ec.message() : "no free name");
  return false;
}

}  // namespace engine

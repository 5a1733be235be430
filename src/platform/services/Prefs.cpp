#include "platform/services/Prefs.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <exception>
#include <limits>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"

namespace aegis {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.db";
constexpr int kBusyTimeoutMs = 2000;

// Type tags as stored, readable from the sqlite3 shell.
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

constexpr const char* kCreateTable =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK(type IN ('int','float','string')), "
    "value) WITHOUT ROWID";

// The schema version this build writes (PRAGMA user_version). kMigrations[v] takes a store of
// version v to v + 1; all of them run in one transaction at open, after a copy of the file is
// made beside it. Version 0 is a store from before versions were kept: the same table.
constexpr int kSchemaVersion = 1;
constexpr const char* kMigrations[kSchemaVersion] = {
    /* 0 → 1 */ "",
};
constexpr int kKeptBackups = 2;

enum Stmt { kGet, kSet, kDelete, kDeleteAll, kDataVersion, kStmtCount };

constexpr const char* kStmtSql[kStmtCount] = {
    "SELECT type, value FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "PRAGMA data_version",
};

// A stored row as a read found it (`present` false: no row), kept for the next reads.
struct Row {
  bool present = false;
  std::string tag;    // the type column
  int valueType = 0;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_NULL or SQLITE_BLOB
  sqlite3_int64 i = 0;
  double d = 0;
  std::string text;  // the value as text
};

struct Store {
  sqlite3* db = nullptr;
  // Keys whose stored value had the wrong type and were reported (once each).
  std::set<std::string, std::less<>> wrongTypeReported;
  sqlite3_stmt* stmts[kStmtCount] = {};
  // Rows read since the last change: the game asks for some keys every frame. Our own writes
  // drop their key; another connection's commit (data_version moves) drops them all.
  std::map<std::string, Row, std::less<>> rows;
  sqlite3_int64 dataVersion = -1;
  fs::path file;         // empty while in memory
  bool failing = false;  // an error was logged and nothing has succeeded since
  // The open write group: its depth, and whether it must roll back (a write failed or an
  // inner group was left by an exception). `opening` tells groups of a closed store apart.
  int groupDepth = 0;
  bool groupDoomed = false;
  bool groupBegun = false;  // BEGIN succeeded; otherwise the writes stay one by one
  unsigned opening = 0;

  void Close() {
    ++opening;
    wrongTypeReported.clear();
    rows.clear();
    dataVersion = -1;
    groupDepth = 0;
    groupDoomed = groupBegun = false;
    for (sqlite3_stmt*& stmt : stmts) {
      sqlite3_finalize(stmt);
      stmt = nullptr;
    }
    if (db != nullptr) sqlite3_close(db);
    db = nullptr;
    file.clear();
  }
  // A clean exit folds the write-ahead log back into the file.
  ~Store() { Close(); }
};

Store s_store;
bool s_diskFullReported = false;  // once per run, whatever store is open

// Inside a frame of the player loop the store's version is read once: another process's commit
// is seen from the next frame on, as if it had come a frame later. Outside frames (loading,
// tools, tests) every read checks it.
std::uint64_t s_frame = 0;         // rises as each frame starts
std::uint64_t s_checkedFrame = 0;  // the frame whose version check holds
bool s_inFrame = false;
const bool s_frameHooks = [] {
  PlayerLoop::AddHook(
      LoopPhase::Input,
      [](float) {
        ++s_frame;
        s_inFrame = true;
      },
      std::numeric_limits<int>::min());
  // A paused frame ends after drawing; destruction and end-of-frame work check as they go.
  PlayerLoop::AddHook(
      LoopPhase::Render, [](float) { s_inFrame = false; }, std::numeric_limits<int>::max());
  return true;
}();

void CloseStore() { s_store.Close(); }

bool OpenMemory() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
          SQLITE_OK &&
      sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK) {
    s_store.db = db;
    return true;
  }
  sqlite3_close(db);
  return false;
}

sqlite3* Db() {
  if (s_store.db == nullptr) OpenMemory();
  return s_store.db;
}

// Logs the first failure of a run of failures, so a full disk does not flood the log.
void Failed(std::string_view what, std::string_view key) {
  // A full disk fails every write, with reads succeeding in between: once per run is enough.
  if (s_store.db != nullptr && (sqlite3_errcode(s_store.db) & 0xFF) == SQLITE_FULL) {
    if (!s_diskFullReported)
      Log::Error("prefs: the disk is full; changes to " +
                 (s_store.file.empty() ? std::string("the store") : s_store.file.string()) +
                 " are not saved until space is freed");
    s_diskFullReported = true;
    s_store.failing = true;
    return;
  }
  if (s_store.failing) return;
  s_store.failing = true;
  const char* why = s_store.db != nullptr ? sqlite3_errmsg(s_store.db) : "no database";
  Log::Error("prefs: cannot " + std::string(what) + " key '" + std::string(key) + "' (" + why +
             ")");
}

// A cached statement that is reset on scope exit: a statement left stepping would hold a read
// snapshot open and keep the other process's writes out of view.
class Bound {
 public:
  explicit Bound(Stmt which) {
    sqlite3* db = Db();
    if (db == nullptr) return;
    sqlite3_stmt*& slot = s_store.stmts[which];
    if (slot == nullptr && sqlite3_prepare_v3(db, kStmtSql[which], -1, SQLITE_PREPARE_PERSISTENT,
                                              &slot, nullptr) != SQLITE_OK) {
      slot = nullptr;
    }
    _stmt = slot;
  }
  ~Bound() {
    if (_stmt != nullptr) sqlite3_reset(_stmt);
  }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;

  explicit operator bool() const { return _stmt != nullptr; }
  sqlite3_stmt* get() const { return _stmt; }

  void Text(int index, std::string_view text) {
    // A null data pointer would bind SQL NULL instead of an empty string.
    const char* data = text.data() != nullptr ? text.data() : "";
    sqlite3_bind_text(_stmt, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
  }

 private:
  sqlite3_stmt* _stmt = nullptr;
};

// Steps a keyed SELECT; true with a row, false with none. Errors count as "no row".
bool Lookup(Bound& q, std::string_view key) {
  if (!q) {
    Failed("read", key);
    return false;
  }
  q.Text(1, key);
  const int rc = sqlite3_step(q.get());
  if (rc == SQLITE_ROW) {
    s_store.failing = false;
    return true;
  }
  if (rc == SQLITE_DONE) {
    s_store.failing = false;
  } else {
    Failed("read", key);
  }
  return false;
}

bool TypeIs(sqlite3_stmt* stmt, const char* type) {
  const unsigned char* stored = sqlite3_column_text(stmt, 0);
  return stored != nullptr && std::strcmp(reinterpret_cast<const char*>(stored), type) == 0;
}

Row RowOf(sqlite3_stmt* stmt) {
  Row r;
  r.present = true;
  if (const unsigned char* tag = sqlite3_column_text(stmt, 0))
    r.tag = reinterpret_cast<const char*>(tag);
  r.valueType = sqlite3_column_type(stmt, 1);
  r.i = sqlite3_column_int64(stmt, 1);
  r.d = sqlite3_column_double(stmt, 1);
  if (const unsigned char* text = sqlite3_column_text(stmt, 1))
    r.text.assign(reinterpret_cast<const char*>(text),
                  static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
  return r;
}

const char* ColumnTypeName(int sqliteType) {
  switch (sqliteType) {
    case SQLITE_INTEGER:
      return kTypeInt;
    case SQLITE_FLOAT:
      return kTypeFloat;
    case SQLITE_TEXT:
      return kTypeString;
    case SQLITE_NULL:
      return "null";
    default:
      return "blob";
  }
}

// The row `stmt` stands on holds `key` with a type other than `wanted` (its tag, or a value that
// does not fit its tag): said once per key, so the player's value is on record before a write
// replaces it.
void ReportWrongType(const Row& row, std::string_view key, const char* wanted, bool replacing) {
  if (s_store.wrongTypeReported.find(key) != s_store.wrongTypeReported.end()) return;
  s_store.wrongTypeReported.emplace(key);
  Log::Warning("prefs: key '" + std::string(key) + "' holds a " +
               (row.tag.empty() ? std::string("untyped") : row.tag) + " value (" +
               ColumnTypeName(row.valueType) + " '" +
               (row.valueType == SQLITE_NULL ? std::string() : row.text) +
               (replacing ? "') and is replaced by a " + std::string(wanted)
                          : "') where a " + std::string(wanted) + " is read; the default is used"));
}

// True when the stored value of the row can be read as `type`.
bool ValueFits(const Row& row, const char* type) {
  if (row.tag != type) return false;
  const int t = row.valueType;
  if (type == kTypeInt) return t == SQLITE_INTEGER;
  if (type == kTypeFloat) return t == SQLITE_FLOAT || t == SQLITE_INTEGER || t == SQLITE_NULL;
  return t == SQLITE_TEXT;
}

// Drops the kept rows when another connection committed since they were read; false when the
// version cannot be read (nothing may be kept then).
bool RowsCurrent() {
  if (s_inFrame && s_checkedFrame == s_frame && s_store.dataVersion >= 0) return true;
  Bound q(kDataVersion);
  if (!q || sqlite3_step(q.get()) != SQLITE_ROW) {
    s_store.rows.clear();
    s_store.dataVersion = -1;
    return false;
  }
  const sqlite3_int64 version = sqlite3_column_int64(q.get(), 0);
  if (version != s_store.dataVersion) {
    s_store.rows.clear();
    s_store.dataVersion = version;
  }
  s_checkedFrame = s_inFrame ? s_frame : 0;
  return true;
}

// The row of `key`, from the kept rows or the store; nullptr when there is none (or on error).
const Row* ReadRow(std::string_view key) {
  const bool keep = RowsCurrent();
  if (auto it = s_store.rows.find(key); it != s_store.rows.end())
    return it->second.present ? &it->second : nullptr;
  Bound q(kGet);
  Row row;
  if (Lookup(q, key)) {
    row = RowOf(q.get());
  } else if (s_store.failing) {
    return nullptr;  // an error is not "no row": asked again next time
  }
  // Without a version to check against, the row serves this read only.
  static Row unkept;
  Row& out = keep ? s_store.rows.emplace(std::string(key), std::move(row)).first->second
                  : (unkept = std::move(row));
  return out.present ? &out : nullptr;
}

void Forget(std::string_view key) {
  if (auto it = s_store.rows.find(key); it != s_store.rows.end()) s_store.rows.erase(it);
}

// Runs one write statement to completion; in autocommit mode that is one durable transaction.
bool Finish(Bound& q, std::string_view what, std::string_view key) {
  if (q && sqlite3_step(q.get()) == SQLITE_DONE) {
    s_store.failing = false;
    return true;
  }
  Failed(what, key);
  if (s_store.groupDepth > 0) s_store.groupDoomed = true;  // all of the group or none of it
  return false;
}

template <typename BindValue>
bool Put(std::string_view key, const char* type, BindValue bindValue) {
  if (s_store.wrongTypeReported.find(key) == s_store.wrongTypeReported.end()) {
    Bound old(kGet);
    if (Lookup(old, key) && !TypeIs(old.get(), type))
      ReportWrongType(RowOf(old.get()), key, type, /*replacing=*/true);
  }
  Forget(key);
  Bound q(kSet);
  if (q) {
    q.Text(1, key);
    sqlite3_bind_text(q.get(), 2, type, -1, SQLITE_STATIC);
    bindValue(q.get());
  }
  return Finish(q, "write", key);
}

// ---- opening a file ----

enum class Failure { None, Damaged, Unavailable };

struct Attempt {
  sqlite3* db = nullptr;
  Failure failure = Failure::None;
  std::string reason;
};

// Only a file SQLite itself calls unreadable counts as damaged. Anything else (permissions,
// locks, a full or read-only disk, I/O trouble, our own mistakes) is left in place: moving the
// file aside would hide the player's settings without helping.
Failure Classify(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return Failure::Damaged;
    default:
      return Failure::Unavailable;
  }
}

// Runs `sql`, keeping the first column of the first row in `first`.
int Query(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  bool gotRow = false;
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first != nullptr && !gotRow) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    gotRow = true;
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs `sql` again while another process holds a conflicting lock. The busy handler does not
// cover lock upgrades (switching to WAL from a shared lock): SQLite refuses those at once to
// avoid a deadlock between two processes opening the store together.
int QueryRetrying(sqlite3* db, const char* sql, std::string* first = nullptr) {
  constexpr int kStepMs = 5;
  int rc = Query(db, sql, first);
  for (int waited = 0; waited < kBusyTimeoutMs; waited += kStepMs) {
    if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) break;
    sqlite3_sleep(kStepMs);
    rc = Query(db, sql, first);
  }
  return rc;
}

// Empty when the schema is ours (or the database is empty, where `create` makes it), else what
// is wrong. `rc` is set when SQLite itself failed.
std::string CheckSchema(sqlite3* db, bool create, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  bool havePrefs = false;
  rc = sqlite3_prepare_v2(
      db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", -1,
      &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    const unsigned char* type = sqlite3_column_text(stmt, 0);
    const unsigned char* name = sqlite3_column_text(stmt, 1);
    const std::string t = type != nullptr ? reinterpret_cast<const char*>(type) : "";
    const std::string n = name != nullptr ? reinterpret_cast<const char*>(name) : "";
    // Other tables, indexes, views and triggers (a later build's, or a player's own) are
    // kept and left alone.
    if (t == "table" && n == "prefs") havePrefs = true;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return sqlite3_errmsg(db);
  rc = SQLITE_OK;
  if (!havePrefs) {
    if (create) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
  }

  struct Column {
    const char* name;
    int pk;
  };
  constexpr Column kColumns[] = {{"key", 1}, {"type", 0}, {"value", 0}};
  rc =
      sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &stmt, nullptr);
  std::size_t count = 0;
  bool match = true;
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    match = match && count < std::size(kColumns) && name != nullptr &&
            std::strcmp(name, kColumns[count].name) == 0 &&
            sqlite3_column_int(stmt, 1) == kColumns[count].pk;
    ++count;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return sqlite3_errmsg(db);
  rc = SQLITE_OK;
  if (!match || count != std::size(kColumns)) return "table 'prefs' has unexpected columns";
  return "";
}

// Why the game may not use `file` (and the folder it is in, where the write-ahead log and its
// index are made), or empty. Checked before SQLite sees the file: SQLite reports these as
// "unable to open" or as a read-only store, which must not pass for damage.
std::string PermissionProblem(const fs::path& file) {
  const fs::path dir = file.parent_path();
  std::error_code ec;
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    const int err = errno;
    return "the game may not write in folder " + dir.string() + " (" + std::strerror(err) +
           (err == EROFS ? ")" : "; check its owner and permissions)");
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path p = file.string() + suffix;
    if (!fs::exists(p, ec)) continue;
    if (::access(p.c_str(), R_OK | W_OK) != 0) {
      return "the game may not read and write " + p.string() + " (" + std::strerror(errno) +
             "; check its owner and permissions)";
    }
  }
  return "";
}

// The store's files as they are, for copies and moves.
struct FileSet {
  bool main = false, wal = false, shm = false;
};
FileSet Present(const fs::path& file) {
  std::error_code ec;
  return {fs::exists(file, ec), fs::exists(file.string() + "-wal", ec),
          fs::exists(file.string() + "-shm", ec)};
}

// Copies made before upgrades, newest first (by time; then by version).
std::vector<fs::path> Backups(const fs::path& file) {
  struct Found {
    fs::file_time_type time;
    long version;
    fs::path path;
  };
  std::vector<Found> found;
  const std::string prefix = file.filename().string() + ".bak-v";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    found.push_back({fs::last_write_time(e.path(), ec), std::stol(digits), e.path()});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.time != b.time ? a.time > b.time : a.version > b.version;
  });
  std::vector<fs::path> paths;
  for (Found& f : found) paths.push_back(std::move(f.path));
  return paths;
}

// A consistent copy of the store (the write-ahead log folded in) at `file`.bak-v<version>;
// only the newest kKeptBackups stay.
std::string BackUp(sqlite3* db, const fs::path& file, int version) {
  const fs::path target = file.string() + ".bak-v" + std::to_string(version);
  std::error_code ec;
  fs::remove(target, ec);
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, target.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(stmt);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE)
    return "cannot copy it to " + target.string() + " (" + sqlite3_errmsg(db) + ")";
  const std::vector<fs::path> all = Backups(file);
  for (std::size_t i = kKeptBackups; i < all.size(); ++i) fs::remove(all[i], ec);
  return "";
}

int UserVersion(sqlite3* db, int& rc) {
  std::string v;
  rc = Query(db, "PRAGMA user_version", &v);
  return rc == SQLITE_OK && !v.empty() ? std::atoi(v.c_str()) : 0;
}

Attempt TryOpen(const fs::path& file) {
  Attempt a;
  const auto fail = [&a](int rc, std::string reason) {
    sqlite3_close(a.db);
    a.db = nullptr;
    a.failure = Classify(rc);
    a.reason = std::move(reason);
    return a;
  };
  if (std::string why = PermissionProblem(file); !why.empty()) {
    a.failure = Failure::Unavailable;
    a.reason = std::move(why);
    return a;
  }
  int rc =
      sqlite3_open_v2(file.c_str(), &a.db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    return fail(rc, a.db != nullptr ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
  }
  sqlite3_busy_timeout(a.db, kBusyTimeoutMs);
  // Until the store is known to be sound, closing must not delete its write-ahead log: SQLite
  // opens an existing one even for a file it then rejects, and the log may hold the only copy.
  int persistWal = 1;
  sqlite3_file_control(a.db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);

  // Checked with reads only, so a damaged file is moved aside exactly as it was found. The
  // first read of the header is where a file that is no database shows.
  std::string check;
  rc = QueryRetrying(a.db, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));
  if (check != "ok") return fail(SQLITE_CORRUPT, "quick_check: " + check);
  std::string problem = CheckSchema(a.db, /*create=*/false, rc);
  if (!problem.empty()) return fail(rc != SQLITE_OK ? rc : SQLITE_CORRUPT, problem);

  persistWal = 0;
  sqlite3_file_control(a.db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);

  std::string mode;
  rc = QueryRetrying(a.db, "PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));
  if (mode != "wal") Log::Warning("prefs: " + file.string() + " runs in journal mode " + mode);
  // NORMAL: a commit is in the operating system's hands when it returns, so it survives the
  // game being killed; a power cut may lose the last few, never the file. FULL would also sync
  // the disk on every write, on the frame's thread: a millisecond's stall here, far more on a
  // phone's flash.
  rc = Query(a.db, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));

  // A store of an older version is copied before it is upgraded. A newer one (a later build's)
  // is used as it is: versions only ever add to what this build reads.
  int version = UserVersion(a.db, rc);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));
  std::string prefsTable;
  rc = Query(a.db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
             &prefsTable);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));
  if (version < kSchemaVersion && !prefsTable.empty()) {
    if (std::string why = BackUp(a.db, file, version); !why.empty())
      return fail(SQLITE_CANTOPEN, "it needs an upgrade and " + why);
  }

  // Created and upgraded under the write lock, so two processes starting together agree on
  // the table; all steps of an upgrade land together or not at all.
  rc = sqlite3_exec(a.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));
  version = UserVersion(a.db, rc);  // another process may have upgraded it meanwhile
  for (int v = version; rc == SQLITE_OK && v >= 0 && v < kSchemaVersion; ++v) {
    if (*kMigrations[v] != '\0') rc = sqlite3_exec(a.db, kMigrations[v], nullptr, nullptr, nullptr);
  }
  problem = rc == SQLITE_OK ? CheckSchema(a.db, /*create=*/true, rc) : sqlite3_errmsg(a.db);
  if (problem.empty() && version < kSchemaVersion) {
    const std::string set = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    rc = sqlite3_exec(a.db, set.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) problem = sqlite3_errmsg(a.db);
  }
  if (problem.empty()) rc = sqlite3_exec(a.db, "COMMIT", nullptr, nullptr, nullptr);
  if (!problem.empty() || rc != SQLITE_OK) {
    if (problem.empty()) problem = sqlite3_errmsg(a.db);
    sqlite3_exec(a.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return fail(rc != SQLITE_OK ? rc : SQLITE_CORRUPT, problem);
  }
  return a;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Renames the store and those of its -wal/-shm companions that were there before the game
// opened it to one free ".damaged-<time>" name; companions the opening made are removed.
bool MoveAside(const fs::path& file, const FileSet& before, fs::path& target, std::error_code& ec) {
  const std::string base = file.string() + ".damaged-" + Timestamp();
  target = base;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target.string() + "-wal", ec); ++n) {
    target = base + "-" + std::to_string(n);
  }
  fs::rename(file, target, ec);
  if (ec) return false;
  const std::pair<const char*, bool> companions[] = {{"-wal", before.wal}, {"-shm", before.shm}};
  for (const auto& [suffix, existed] : companions) {
    const fs::path companion = file.string() + suffix;
    std::error_code ignored;
    if (!fs::exists(companion, ignored)) continue;
    if (existed)
      fs::rename(companion, target.string() + suffix, ignored);
    else
      fs::remove(companion, ignored);
  }
  ec.clear();
  return true;
}

void UseMemory(const std::string& why) {
  Log::Error("prefs: " + why + "; using a temporary in-memory store");
  OpenMemory();
}

}  // namespace

bool Prefs::Open(const fs::path& dir) {
  CloseStore();
  s_store.failing = false;

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    UseMemory("cannot create folder " + dir.string() + " (" +
              (ec ? ec.message() : "a file is in the way") + ")");
    return false;
  }

  const fs::path file = dir / kFileName;
  const FileSet before = Present(file);
  Attempt a = TryOpen(file);
  if (a.failure == Failure::Unavailable) {
    UseMemory("cannot use store " + file.string() + " (" + a.reason + ")");
    return false;
  }
  if (a.failure == Failure::Damaged) {
    const std::string damaged = "store " + file.string() + " is damaged (" + a.reason + ")";
    fs::path target;
    if (!MoveAside(file, before, target, ec)) {
      UseMemory(damaged + " and could not be moved aside (" + ec.message() + ")");
      return false;
    }
    Attempt fresh = TryOpen(file);
    if (fresh.failure != Failure::None) {
      UseMemory(damaged + "; moved it to " + target.string() + " but cannot create a new one (" +
                fresh.reason + ")");
      return false;
    }
    Log::Error("prefs: " + damaged + "; moved it to " + target.string() +
               " and started an empty store");
    a = fresh;
  }
  s_store.db = a.db;
  s_store.file = file;
  return true;
}

void Prefs::Close() {
  CloseStore();
  s_store.failing = false;
}

namespace {

// The row of `key`; nullptr when there is none or its value is no `type` (reported).
const Row* Fetch(std::string_view key, const char* type) {
  const Row* row = ReadRow(key);
  if (row == nullptr || ValueFits(*row, type)) return row;
  ReportWrongType(*row, key, type, /*replacing=*/false);
  return nullptr;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
  const Row* row = Fetch(key, kTypeInt);
  if (row == nullptr) return defaultValue;
  const sqlite3_int64 v = row->i;
  return v < INT_MIN || v > INT_MAX ? defaultValue : static_cast<int>(v);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  const Row* row = Fetch(key, kTypeFloat);
  if (row == nullptr) return defaultValue;
  switch (row->valueType) {
    case SQLITE_FLOAT:
    case SQLITE_INTEGER:
      return static_cast<float>(row->d);
    case SQLITE_NULL:
      return std::numeric_limits<float>::quiet_NaN();  // SQLite stores a bound NaN as NULL
    default:
      return defaultValue;
  }
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const Row* row = Fetch(key, kTypeString);
  return row == nullptr ? std::string(defaultValue) : row->text;
}

bool Prefs::SetInt(std::string_view key, int value) {
  return Put(key, kTypeInt, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

bool Prefs::SetFloat(std::string_view key, float value) {
  return Put(key, kTypeFloat, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
  const char* data = value.data() != nullptr ? value.data() : "";
  return Put(key, kTypeString, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, data, static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

bool Prefs::HasKey(std::string_view key) { return ReadRow(key) != nullptr; }

bool Prefs::DeleteKey(std::string_view key) {
  Forget(key);
  Bound q(kDelete);
  if (q) q.Text(1, key);
  return Finish(q, "delete", key);
}

bool Prefs::DeleteAll() {
  s_store.rows.clear();
  Bound q(kDeleteAll);
  return Finish(q, "delete", "*");
}

Prefs::WriteGroup::WriteGroup() : _uncaught(std::uncaught_exceptions()) {
  sqlite3* db = Db();
  _store = s_store.opening;
  if (s_store.groupDepth++ > 0) return;
  s_store.groupDoomed = false;
  s_store.groupBegun =
      db != nullptr && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!s_store.groupBegun)
    Log::Error(std::string("prefs: cannot start a write group (") +
               (db != nullptr ? sqlite3_errmsg(db) : "no database") +
               "); its writes are made one by one");
}

Prefs::WriteGroup::~WriteGroup() {
  if (_store != s_store.opening || s_store.groupDepth == 0) return;  // the store was closed
  if (std::uncaught_exceptions() > _uncaught) s_store.groupDoomed = true;
  if (--s_store.groupDepth > 0) return;
  if (!s_store.groupBegun) return;
  s_store.groupBegun = false;
  sqlite3* db = s_store.db;
  if (!s_store.groupDoomed && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
    return;
  if (!s_store.groupDoomed)
    Log::Error(std::string("prefs: cannot commit a write group (") + sqlite3_errmsg(db) +
               "); none of its writes were kept");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  s_store.rows.clear();  // rows read inside the group may be gone with it
  s_store.groupDoomed = false;
}

bool Prefs::InWriteGroup() { return s_store.groupDepth > 0; }

fs::path Prefs::FilePath() { return s_store.file; }

bool Prefs::IntegrityOk() {
  sqlite3* db = Db();
  std::string result;
  return db != nullptr && Query(db, "PRAGMA integrity_check", &result) == SQLITE_OK &&
         result == "ok";
}

}  // namespace aegis

#include "platform/engine/store/prefs_db.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/engine/store/prefs_vfs.h"

namespace engine {

namespace {

constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindText = 2;

// SQLite binds a null pointer as NULL, so an empty view must still point somewhere.
const char* textOf(std::string_view s) {
  return s.empty() ? "" : s.data();
}

// A path as the file part of an SQLite URI: every byte outside the plain ones escaped.
std::string uriPath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += fmt::format("%{:02X}", b);
    }
  }
  return out;
}

bool isCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

}  // namespace

PrefsDb::~PrefsDb() {
  close();
}

PrefsDb::Open PrefsDb::open(const std::string& path, int waitMs) {
  close();
  convertedFrom_ = 0;
  const int rc = sqlite3_open_v2(
      path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, prefsFileLayer());
  if (rc != SQLITE_OK) {
    noteFailure(rc);
    close();
    std::error_code ec;
    if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_PERM) return Open::ReadOnly;
    // A file that exists but cannot be opened is unreadable; a missing folder or a directory is not ours to
    // move.
    return std::filesystem::is_regular_file(path, ec) ? Open::Unreadable : Open::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    error_ = "the file is read-only";
    close();
    return Open::ReadOnly;
  }
  // Another program holding the file (a tool, a copy of the game without the profile lock) may be in the
  // middle of a write.
  sqlite3_busy_timeout(db_, waitMs);
  // Before the first read: the lock, once taken, is kept, and the log's index is kept in memory.
  if (!exec("PRAGMA locking_mode=EXCLUSIVE")) return failure();
  if (const Open checked = check(); checked != Open::Ok) return checked;

  // Nothing is written before the file is known to be a profile of ours (or empty): a file of anything
  // else is moved aside exactly as it was.
  bool hasTable = false;
  if (const Open schema = checkSchema(hasTable); schema != Open::Ok) return schema;
  if (hasTable && !prepareStatements()) {
    return (lastRc_ & 0xff) == SQLITE_ERROR ? Open::Unreadable : failure();
  }
  // Takes effect on a new file only; an older profile with larger pages is converted below.
  if (!exec(fmt::format("PRAGMA page_size={}", kPageSize).c_str())) return failure();
  if (hasTable && !convertPageSize()) {
    if (failure() != Open::Failed) return failure();
    // A profile that cannot be converted now (a full disk) is used as it is.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  }

  // The game's connection checkpoints only when its owner asks (wal_autocheckpoint=0): a checkpoint
  // syncs the disk and would stall whichever set happened to reach the threshold.
  if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL") ||
      !exec("PRAGMA wal_autocheckpoint=0")) {
    return failure();
  }
  sqlite3_stmt* mode = nullptr;
  bool ok = false;
  if (prepare("PRAGMA journal_mode", &mode) && sqlite3_step(mode) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
    ok = text && std::string_view(text) == "wal";
  }
  sqlite3_finalize(mode);
  if (!ok) {
    error_ = "the file cannot use a write-ahead log";
    close();
    return Open::Failed;
  }
  if (!hasTable && (!exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                          "NULL, value) WITHOUT ROWID") ||
                    !prepareStatements())) {
    return failure();
  }
  // Takes the file's lock for good now rather than at the first set.
  if (!exec("BEGIN IMMEDIATE; COMMIT")) {
    return failure();
  }
  // From here on a busy file fails the write at once (it is retried later) instead of stalling a frame.
  sqlite3_busy_timeout(db_, 0);
  logFrames_ = 0;
  sqlite3_wal_hook(db_, &onCommit, this);
  keepReading();
  return Open::Ok;
}

PrefsDb::Open PrefsDb::openForReading(const std::string& path, bool& logSkipped) {
  logSkipped = false;
  std::error_code ec;
  const bool hasLog = std::filesystem::file_size(path + "-wal", ec) > 0 && !ec;
  // Without a log the file holds everything, and opened as unchanging it is read without locks or side
  // files. A log needs its index file, which a read-only folder may lack: then the file is read without
  // its latest changes.
  for (const bool withLog : {true, false}) {
    if (withLog && !hasLog) continue;
    close();
    const std::string name = withLog ? path : "file:" + uriPath(path) + "?immutable=1";
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (withLog ? 0 : SQLITE_OPEN_URI);
    if (const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
      noteFailure(rc);
      continue;
    }
    sqlite3_extended_result_codes(db_, 1);
    Open checked = check();
    bool hasTable = false;
    if (checked == Open::Ok) checked = checkSchema(hasTable);
    if (checked == Open::Ok && !hasTable) {
      error_ = "it holds no profile";
      checked = Open::Failed;
    }
    if (checked == Open::Ok) {
      logSkipped = hasLog && !withLog;
      return checked;
    }
  }
  close();
  return Open::Failed;
}

PrefsDb::Open PrefsDb::failure() const {
  if (isCorruption(lastRc_)) return Open::Unreadable;
  // A read-only folder or disk shows as a log that cannot be made or opened.
  const int primary = lastRc_ & 0xff;
  if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN ||
      lastRc_ == SQLITE_IOERR_ACCESS) {
    return Open::ReadOnly;
  }
  return Open::Failed;
}

PrefsDb::Open PrefsDb::check() {
  sqlite3_stmt* check = nullptr;
  if (!prepare("PRAGMA quick_check", &check)) return failure();
  int rows = 0;
  bool ok = true;
  int stepRc = SQLITE_ROW;
  while ((stepRc = sqlite3_step(check)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    if (++rows == 1 && text && std::string_view(text) == "ok") continue;
    ok = false;
    if (rows == 1) error_ = fmt::format("integrity check: {}", text ? text : "?");
  }
  sqlite3_finalize(check);
  if (stepRc != SQLITE_DONE) {
    noteFailure(stepRc);
    return failure();
  }
  return ok ? Open::Ok : Open::Unreadable;
}

bool PrefsDb::convertPageSize() {
  sqlite3_stmt* stmt = nullptr;
  int pageSize = 0;
  if (prepare("PRAGMA page_size", &stmt) && sqlite3_step(stmt) == SQLITE_ROW) {
    pageSize = sqlite3_column_int(stmt, 0);
  }
  sqlite3_finalize(stmt);
  if (pageSize == 0) return false;
  if (pageSize == kPageSize) return true;
  // The page size of a logged file cannot change: leave the log (which moves it into the file), rebuild
  // the file with the new size under a rollback journal, so a kill half-way leaves the old file whole,
  // and the caller takes up the log again.
  if (!exec("PRAGMA journal_mode=DELETE") || !exec(fmt::format("PRAGMA page_size={}", kPageSize).c_str()) ||
      !exec("VACUUM")) {
    return false;
  }
  convertedFrom_ = pageSize;
  return true;
}

int PrefsDb::onCommit(void* self, sqlite3*, const char*, int pages) {
  static_cast<PrefsDb*>(self)->logFrames_ = pages;
  return SQLITE_OK;
}

bool PrefsDb::checkpoint(bool truncate) {
  if (!db_) return false;
  int frames = 0;
  int moved = 0;
  // A checkpoint needs the connection outside any transaction.
  stopReading();
  const int rc = sqlite3_wal_checkpoint_v2(
      db_, "main", truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE, &frames, &moved);
  keepReading();
  if (rc != SQLITE_OK) {
    noteFailure(rc);
    return false;
  }
  if (frames != moved) return false;
  // The next commit starts the log over; until then it counts as empty.
  logFrames_ = 0;
  return true;
}

PrefsDb::Open PrefsDb::load(const RowFn& onRow, const BadRowFn& onBadRow) {
  sqlite3_stmt* select = nullptr;
  if (!prepare("SELECT key, kind, value FROM prefs", &select)) {
    return failure();
  }
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    const sqlite3_int64 kind = sqlite3_column_int64(select, 1);
    const int type = sqlite3_column_type(select, 2);
    if (sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
      onBadRow(key, "no kind");
    } else if (kind == kKindInt) {
      const sqlite3_int64 v = sqlite3_column_int64(select, 2);
      if (type != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
          v > std::numeric_limits<int>::max()) {
        onBadRow(key, "not a 32-bit integer");
      } else {
        onRow(std::move(key), PrefsValue(static_cast<int>(v)));
      }
    } else if (kind == kKindFloat) {
      // SQLite keeps a NaN as NULL.
      if (type == SQLITE_FLOAT) {
        onRow(std::move(key), PrefsValue(static_cast<float>(sqlite3_column_double(select, 2))));
      } else if (type == SQLITE_NULL) {
        onRow(std::move(key), PrefsValue(std::numeric_limits<float>::quiet_NaN()));
      } else {
        onBadRow(key, "not a float");
      }
    } else if (kind == kKindText) {
      if (type != SQLITE_TEXT) {
        onBadRow(key, "not a text");
      } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
        onRow(std::move(key), PrefsValue(std::string(text ? text : "",
                                                     static_cast<size_t>(sqlite3_column_bytes(select, 2)))));
      }
    } else {
      onBadRow(key, fmt::format("unknown kind {}", kind));
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    noteFailure(rc);
    return failure();
  }
  return Open::Ok;
}

namespace {

void bindRow(sqlite3_stmt* stmt, std::string_view key, const PrefsValue& value) {
  sqlite3_bind_text(stmt, 1, textOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(stmt, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    if (std::isnan(*f)) {
      sqlite3_bind_null(stmt, 3);
    } else {
      sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
    }
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(stmt, 3, textOf(s), static_cast<int>(s.size()), SQLITE_STATIC);
  }
}

}  // namespace

bool PrefsDb::write(std::string_view key, const PrefsValue* value) {
  if (!db_) return false;
  if (!value) {
    sqlite3_bind_text(erase_, 1, textOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
    return step(erase_);
  }
  // Most sets change a key that is stored already: a plain update of its row is the shortest way there.
  // A key not stored yet updates nothing (and writes nothing), and is then inserted.
  bindRow(update_, key, *value);
  if (!step(update_)) return false;
  if (sqlite3_changes(db_) > 0) return true;
  bindRow(upsert_, key, *value);
  return step(upsert_);
}

bool PrefsDb::begin() {
  return db_ && step(begin_);
}

bool PrefsDb::commit() {
  return db_ && step(commit_);
}

void PrefsDb::rollback() {
  if (db_ && !sqlite3_get_autocommit(db_)) {
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
  }
}

bool PrefsDb::readMark(std::uint32_t& mark) {
  sqlite3_stmt* stmt = nullptr;
  if (!prepare("PRAGMA user_version", &stmt)) return false;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) mark = static_cast<std::uint32_t>(sqlite3_column_int(stmt, 0));
  sqlite3_finalize(stmt);
  if (rc == SQLITE_ROW) return true;
  noteFailure(rc);
  return false;
}

bool PrefsDb::writeMark(std::uint32_t mark) {
  return db_ && exec(fmt::format("PRAGMA user_version={}", static_cast<std::int32_t>(mark)).c_str());
}

bool PrefsDb::fileMoved() const {
  int moved = 0;
  return db_ && sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

bool PrefsDb::lastFailureIsCorruption() const {
  return isCorruption(lastRc_);
}

bool PrefsDb::lastFailureIsBusy() const {
  const int primary = lastRc_ & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void PrefsDb::closeAsIs() {
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  close();
}

PrefsDb::Open PrefsDb::checkSchema(bool& hasTable) {
  hasTable = false;
  sqlite3_stmt* stmt = nullptr;
  if (!prepare("SELECT type, name, tbl_name FROM sqlite_schema", &stmt)) {
    return failure();
  }
  Open result = Open::Ok;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    const auto* table = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
    const std::string_view t = type ? type : "", n = name ? name : "", tbl = table ? table : "";
    if (t == "table" && n == "prefs") {
      hasTable = true;
    } else if (!(t == "index" && tbl == "prefs" && n.starts_with("sqlite_autoindex_"))) {
      error_ = fmt::format("it holds {} {} of something else", t, n);
      result = Open::Unreadable;
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    noteFailure(rc);
    return failure();
  }
  return result;
}

bool PrefsDb::prepareStatements() {
  // A table of another shape under our name fails here.
  return prepare(
             "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
             &upsert_) &&
         prepare("UPDATE prefs SET kind = ?2, value = ?3 WHERE key = ?1", &update_) &&
         prepare("PRAGMA schema_version", &reader_) && prepare("DELETE FROM prefs WHERE key = ?1", &erase_) &&
         prepare("BEGIN IMMEDIATE", &begin_) && prepare("COMMIT", &commit_) &&
         prepare("ROLLBACK", &rollback_);
}

void PrefsDb::keepReading() {
  // Without it sets still work, each in a transaction of its own making.
  if (sqlite3_step(reader_) != SQLITE_ROW) sqlite3_reset(reader_);
}

void PrefsDb::stopReading() {
  if (reader_) sqlite3_reset(reader_);
}

bool PrefsDb::exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  noteFailure(rc);
  return false;
}

bool PrefsDb::prepare(const char* sql, sqlite3_stmt** stmt) {
  const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
  if (rc == SQLITE_OK) return true;
  noteFailure(rc);
  return false;
}

bool PrefsDb::step(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
  const int resetRc = sqlite3_reset(stmt);
  if (rc == SQLITE_OK) rc = resetRc;
  if (rc == SQLITE_OK) return true;
  noteFailure(rc);
  return false;
}

void PrefsDb::noteFailure(int rc) {
  lastRc_ = rc;
  error_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  if (error_.empty() || error_ == "not an error") error_ = sqlite3_errstr(rc);
}

void PrefsDb::close() {
  for (sqlite3_stmt** stmt : {&reader_, &upsert_, &update_, &erase_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/store/prefs_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's own connection to a profile file: checked at open, WAL journal, statements prepared once.
// It never checkpoints; that is the background checkpointer's job.
class PrefsDb {
 public:
  enum class Open {
    Ok,
    Unreadable,  // the file is there but is not a usable profile: move it aside
    Failed,      // nothing usable right now (no folder, disk trouble, locked): try again later
  };

  PrefsDb() = default;
  ~PrefsDb();
  PrefsDb(const PrefsDb&) = delete;
  PrefsDb& operator=(const PrefsDb&) = delete;

  Open open(const std::string& path);

  using RowFn = std::function<void(std::string key, PrefsValue value)>;
  using BadRowFn = std::function<void(std::string_view key, std::string_view why)>;
  // Hands every row to onRow; rows that do not hold a value of their kind go to onBadRow instead.
  Open load(const RowFn& onRow, const BadRowFn& onBadRow);

  // Stores `value` under key, or deletes the key when value is null. Outside begin()/commit() each call
  // is a transaction of its own, committed when it returns true.
  bool write(std::string_view key, const PrefsValue* value);
  bool begin();
  bool commit();
  void rollback();

  // The file at our path is no longer the one we opened (deleted, renamed or replaced).
  bool fileMoved() const;
  bool lastFailureIsCorruption() const;
  bool lastFailureIsBusy() const;
  const std::string& error() const { return error_; }
  sqlite3* handle() const { return db_; }

  // Closes without the checkpoint that the last connection normally runs, so a damaged file and its
  // journal stay exactly as they were.
  void closeAsIs();

 private:
  Open checkSchema(bool& hasTable);
  bool prepareStatements();
  bool exec(const char* sql);
  bool prepare(const char* sql, sqlite3_stmt** stmt);
  bool step(sqlite3_stmt* stmt);
  void noteFailure(int rc);
  void close();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  int lastRc_ = 0;
  std::string error_;
};

}  // namespace engine

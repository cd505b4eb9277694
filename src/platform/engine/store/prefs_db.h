#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/store/prefs_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's own connection to a profile file: checked at open, WAL journal, statements prepared once.
// One game runs per profile (the program locks it), so the connection holds the file's lock from its
// first write until it closes: no lock calls per commit, and the log's index lives in this process. No
// other connection can then move the log into the file, so this one checkpoints, when its owner says.
class PrefsDb {
 public:
  // Pages of new profiles, and of older ones converted at open: small pages make a set write little (a
  // set writes one page to the log, and sums it for the log's checksum). A row of the game's (a short key
  // and a number or a short text) fits in a page many times over.
  static constexpr int kPageSize = 512;

  enum class Open {
    Ok,
    ReadOnly,    // read (load works), but nothing can be written: the file, its folder or the disk is
                 // read-only
    Unreadable,  // the file is there but is not a usable profile: move it aside
    Failed,      // nothing usable right now (no folder, disk trouble, locked): try again later
  };

  PrefsDb() = default;
  ~PrefsDb();
  PrefsDb(const PrefsDb&) = delete;
  PrefsDb& operator=(const PrefsDb&) = delete;

  // `waitMs`: how long to wait for a file another program holds locked.
  Open open(const std::string& path, int waitMs);
  // After Open::ReadOnly: opens the file for reading only, for a load, changing nothing on disk.
  // `logSkipped`: the file's write-ahead log could not be read, so its latest changes are missing.
  Open openForReading(const std::string& path, bool& logSkipped);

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

  // The mark of the file's state that the store's own log of sets belongs to (0: none yet). It is kept in
  // the header's user version, which older builds of the game leave alone.
  bool readMark(std::uint32_t& mark);
  // Between begin() and commit(): the mark commits with the rest of the transaction.
  bool writeMark(std::uint32_t mark);

  // Frames in the write-ahead log since it last started over.
  int logFrames() const { return logFrames_; }
  // Moves the log into the file. PASSIVE leaves the log file's length (it is written over from the
  // start); TRUNCATE empties it too. True when the whole log was moved.
  bool checkpoint(bool truncate);
  // When the last open converted the file to kPageSize pages: the page size it had.
  int convertedFromPageSize() const { return convertedFrom_; }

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
  Open check();
  // What the last failure means for an open.
  Open failure() const;
  Open checkSchema(bool& hasTable);
  bool convertPageSize();
  static int onCommit(void* self, sqlite3* db, const char* schema, int pages);
  bool prepareStatements();
  // Keeps the connection reading between sets (see reader_); stopReading lets go, for a checkpoint.
  void keepReading();
  void stopReading();
  bool exec(const char* sql);
  bool prepare(const char* sql, sqlite3_stmt** stmt);
  bool step(sqlite3_stmt* stmt);
  void noteFailure(int rc);
  void close();

  sqlite3* db_ = nullptr;
  // Left paused at its row, it keeps a read transaction open: a set then only turns it into a write and
  // back, instead of starting and ending one around each commit. It holds no table's cursor, so writes
  // have none to move.
  sqlite3_stmt* reader_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  int lastRc_ = 0;
  int logFrames_ = 0;
  int convertedFrom_ = 0;
  std::string error_;
};

}  // namespace engine

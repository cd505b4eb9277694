#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/engine/store/prefs_journal.h"
#include "platform/engine/store/prefs_value.h"

namespace engine {

class Log;
class PrefsDb;

struct PrefsOptions {
  // Length of the logs, in pages of the write-ahead log (PrefsDb::kPageSize bytes each) or in records of
  // the store's own log of sets (one a set), past which a set brings the file up to date and moves the
  // log into it before it returns (about a millisecond). Only a long burst of sets with no quiet moment
  // between reaches it; it bounds the logs' files whatever the rate.
  int checkpointPages = 2000;
  // Length past which a quiet moment (checkpointIfDue) does the same: about once a second at ten times a
  // level's rate of sets, and never in a level at its own rate.
  int quietCheckpointPages = 1000;
  // How often a set looks whether the file is still the one opened (it costs a stat). Sets that reach a
  // deleted file in between are not lost: once noticed, the whole profile is written again from memory.
  std::chrono::milliseconds fileCheckInterval{250};
  // How long closing waits for a profile file that another program holds locked.
  std::chrono::milliseconds closeWait{3000};
  // Where the store's error lines also go, for a person to read (the program's standard error); they are
  // logged either way.
  std::FILE* messagesTo = nullptr;
};

// The player-settings store: integer, float and text values under case-sensitive keys, each read with
// the reader's own default. A key holds one kind at a time; read with another kind it answers the
// reader's default, and a set of another kind replaces value and kind.
//
// Reads come from memory. On a file, every set and delete is saved before it returns, so killing the
// process afterwards loses nothing. Nothing fails towards the caller: an unreadable file is moved aside
// and a fresh profile starts; a write that fails is logged, served from memory meanwhile and written at
// the next set or delete (or when the store closes) once the disk takes it again. A profile that can be
// read but not written (a read-only file, folder or disk) is read and played from memory, and nothing
// is saved. Main thread only.
//
// The store holds the file's lock while it is open: one game per profile (the program makes sure of it),
// so no lock is taken per set. A set is saved by one append to the store's own log of sets beside the
// file (PrefsJournal); the file is brought up to date from memory, in one commit to its write-ahead
// log, at quiet moments (checkpoint, checkpointIfDue), before a transaction, when the store closes and,
// in a long burst, every `checkpointPages` sets; the write-ahead log is moved into the file with it.
// Sets left in the own log by a killed run are applied when the file is next opened. Where the own log
// cannot be written, sets are committed to the file one by one.
class Prefs {
 public:
  // In memory only: the same behaviour, nothing on disk.
  explicit Prefs(Log& log);
  static std::unique_ptr<Prefs> open(const std::string& path, Log& log, PrefsOptions options = {});
  // $XDG_DATA_HOME/gravefire/profile.db, else $HOME/.local/share/gravefire/profile.db; creates the folder.
  static std::string defaultPath();
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  int getInt(std::string_view key, int def = 0) const;
  float getFloat(std::string_view key, float def = 0.f) const;
  std::string getString(std::string_view key, std::string_view def = "") const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  void deleteKey(std::string_view key);

  // Runs `changes` and stores every set and delete it makes as one whole: after a kill or a failed write
  // the file holds all of them or none (a claim and what it grants, for instance). Reads inside see the
  // new values at once. The file is written when `changes` returns; a write that fails then keeps all of
  // them waiting together, like any failed set. If `changes` throws, every change it made is undone,
  // nothing is written and the exception goes on. A transaction inside another joins the outer one.
  void transaction(const std::function<void()>& changes);

  // A quiet moment (a scene load, a pause): brings the file up to date, moves the log into it and empties
  // both logs (milliseconds).
  void checkpoint();
  // Between frames: the same when either log holds `quietCheckpointPages` or more (a few milliseconds,
  // most of it the disk's sync); otherwise costs nothing.
  void checkpointIfDue();

  // Empty when in memory only.
  const std::string& path() const { return path_; }
  // The file can be read but not written: this run plays from memory and saves nothing.
  bool readOnly() const { return readOnly_; }
  // Changes saved by this store: sets and deletes, each once, and transactions.
  std::uint64_t writesCommitted() const { return writes_; }
  // Keys whose latest change is not on disk yet (in neither log).
  std::size_t pendingWrites() const { return pending_.size(); }
  // Checkpoints completed by this store, and those a set had to wait for (a log reached
  // `checkpointPages`).
  std::uint64_t checkpointsCompleted() const { return checkpoints_; }
  std::uint64_t checkpointsInSets() const { return checkpointsInSets_; }
  // Connections opened to the file so far (one, unless a failure made the store reopen it).
  std::uint64_t connectionsOpened() const { return connections_; }

 private:
  Prefs(Log& log, std::string path, PrefsOptions options);
  bool onDisk() const { return !path_.empty(); }
  bool inTransaction() const { return transactionDepth_ > 0; }
  // Keeps a key's state from before the transaction, the first time the transaction changes it.
  void rememberBefore(std::string_view key);
  const PrefsValue* find(std::string_view key) const;
  void store(std::string_view key, PrefsValue value);
  // Saves the key's change; value: what it holds now (null: deleted).
  void persist(std::string_view key, const PrefsValue* value);
  // Writes every waiting change, and those in the own log, in one transaction, reopening the file if
  // needed; true when none is left. `startLog`: commits even with nothing waiting, so that the own log
  // starts over.
  bool flushPending(bool startLog = false);
  bool commitPending();
  // Brings the file up to date with the own log and starts it over; false when the file takes nothing now.
  bool foldLog();
  std::string logPath() const { return PrefsJournal::pathBeside(path_); }
  std::uint32_t newMark() const;
  void dropAfterFailure();
  bool connect();
  std::unique_ptr<PrefsDb> openFile();
  bool moveAside(const std::string& why);
  void disconnect(bool keepFilesAsTheyAre);
  void markAllPending();
  // Reads a profile that cannot be written, and plays on from memory.
  void readWithoutSaving();
  bool checkpointNow(bool truncate);
  // After a checkpoint: starts the log over now, with the file's contents unchanged.
  void restartLog();
  void checkpointIfLong();
  bool cannotWrite() const;
  // Logs the first failure of a run of failures; the next successful save ends the run.
  void trouble(const std::string& line);
  // An error line for the log and for `messagesTo`.
  void say(const std::string& line);
  template <typename... Args>
  void sayf(fmt::format_string<Args...> f, Args&&... args) {
    say(fmt::format(f, std::forward<Args>(args)...));
  }
  void ignoreRow(std::string_view key, std::string_view why);
  bool fileMovedCheck();

  using Values = std::unordered_map<std::string, PrefsValue, PrefsKeyHash, std::equal_to<>>;
  using Keys = std::unordered_set<std::string, PrefsKeyHash, std::equal_to<>>;
  // A key's state before the running transaction first changed it.
  struct Before {
    std::optional<PrefsValue> value;  // none: the key was absent
    bool wasPending;
  };
  using Befores = std::unordered_map<std::string, Before, PrefsKeyHash, std::equal_to<>>;
  // Adds what the own log left by an earlier run holds, when it belongs to the file's state `mark`.
  PrefsJournalReplay replayLog(std::uint32_t mark, Values& found);

  Log& log_;
  const std::string path_;
  const PrefsOptions options_;
  Values values_;
  // Keys whose in-memory state (a value, or absence after a delete) still has to reach the file.
  Keys pending_;
  // Keys whose latest change is in the own log and not in the file yet.
  Keys logged_;
  // The state mark the file held at its last commit (see PrefsDb::readMark).
  std::uint32_t mark_ = 0;
  // The own log could not be started at the last try: sets are committed one by one until a quiet moment
  // tries again. Until then the log is started by the first commit, so that a run which changes nothing
  // writes nothing.
  bool logRefused_ = false;
  int transactionDepth_ = 0;
  // Each key the running transaction changed.
  Befores before_;
  // values_ reflects the file's contents; false until a first successful open has loaded them.
  bool loaded_;
  bool failing_ = false;
  bool readOnly_ = false;
  // The last failure met a file that another program holds locked.
  bool busy_ = false;
  std::string lastError_;
  std::uint64_t writes_ = 0;
  std::uint64_t checkpoints_ = 0;
  std::uint64_t checkpointsInSets_ = 0;
  std::uint64_t connections_ = 0;
  std::uint64_t openAttempts_ = 0;
  std::chrono::steady_clock::time_point lastFileCheck_{};
  std::unique_ptr<PrefsDb> db_;
  PrefsJournal journal_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "platform/engine/store/prefs_value.h"

namespace engine {

// What reading a log left by an earlier run found.
struct PrefsJournalReplay {
  bool read = false;      // a log was there and read as far as it could give sets: to its end, or to
                          // the end of a header that rules it out
  int records = 0;        // whole records handed over, in the order they were written
  bool stale = false;     // the log belongs to another state of the file: nothing was handed over
  bool foreign = false;   // the file in the log's place does not start as a log: nothing was handed over
  bool damaged = false;   // a record failed its check: it and everything after it were dropped
  bool cutShort = false;  // the last record ends before its length says: a write cut off by a kill
};

// The store's own log of sets, in a small file beside the profile: a set is acknowledged by one append
// of a record that checks itself (length, kind, key, value, checksum), which costs a fraction of a
// database commit met cold. The store brings the file up to date from memory at quiet moments and then
// starts the log over.
//
// The log's header holds a mark of the file's state, which the store writes into the file in the same
// commit that starts the log over: a log is applied only to the file state it was started for, never to
// a copy or another profile put in the file's place.
class PrefsJournal {
 public:
  // The log's name beside the profile file, and its path beside the profile file at `file`.
  static constexpr std::string_view kSuffix = "-sets";
  static std::string pathBeside(std::string_view file) { return std::string(file) + std::string(kSuffix); }

  PrefsJournal() = default;
  ~PrefsJournal();
  PrefsJournal(const PrefsJournal&) = delete;
  PrefsJournal& operator=(const PrefsJournal&) = delete;

  // Empties the log at `path` (making it if needed) and writes its header for the file state `mark`. False
  // when the disk refuses; the log is then closed.
  bool restart(const std::string& path, std::uint32_t mark);
  // Appends the record of a set (value null: a delete). False when it could not be written whole; the log
  // is then closed, with the bytes already in it left as they were.
  bool append(std::string_view key, const PrefsValue* value);
  bool live() const { return fd_ >= 0; }
  // Records appended since the log last started over.
  int records() const { return records_; }
  // The open log was deleted since it started over: what is appended to it is lost at a kill.
  bool gone() const;
  void close();
  // Closes the log and deletes its file: the profile file holds everything.
  void remove();
  const std::string& error() const { return error_; }

  // Hands each whole record of the log at `path` to onRecord (value empty: a delete) when the log was
  // started for the file state `mark`. A missing or empty log hands over nothing.
  using RecordFn = std::function<void(std::string key, std::optional<PrefsValue> value)>;
  static PrefsJournalReplay replay(const std::string& path, std::uint32_t mark, const RecordFn& onRecord);

 private:
  int fd_ = -1;
  std::string path_;
  std::uint32_t mark_ = 0;
  // Where the next record goes: the end of the last whole record.
  off_t end_ = 0;
  int records_ = 0;
  // The record being written, kept so that a set allocates nothing.
  std::string record_;
  std::string error_;
};

}  // namespace engine

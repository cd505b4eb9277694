#include "platform/engine/store/prefs.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include <pwd.h>
#include <unistd.h>

#include "platform/engine/core/log.h"
#include "platform/engine/store/prefs_db.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return fs::current_path();
}

void sayTo(Log& log, std::FILE* also, const std::string& line) {
  log.error(line);
  if (also) ConsoleSink(also).write(LogLine{LogLevel::Error, line});
}

}  // namespace

Prefs::Prefs(Log& log) : log_(log), loaded_(true) {}

Prefs::Prefs(Log& log, std::string path, PrefsOptions options)
    : log_(log), path_(std::move(path)), options_(options), loaded_(false) {}

std::unique_ptr<Prefs> Prefs::open(const std::string& path, Log& log, PrefsOptions options) {
  if (path.empty()) {
    sayTo(log, options.messagesTo, "profile: no profile file given; the profile is kept in memory only");
    return std::make_unique<Prefs>(log);
  }
  std::unique_ptr<Prefs> prefs(new Prefs(log, path, options));
  if (!prefs->connect()) {
    if (!prefs->readOnly_) {
      prefs->trouble(
          fmt::format("profile: cannot open {} ({}); the profile is kept in memory until it can be saved",
                      path, prefs->lastError_));
    }
  } else if (!prefs->flushPending()) {
    // Sets a killed run left in the own log stay there until the file takes them.
    prefs->trouble(
        fmt::format("profile: cannot write {} ({}); the profile is kept in memory until it can be saved",
                    path, prefs->lastError_));
  }
  return prefs;
}

std::string Prefs::defaultPath() {
  fs::path base;
  // Relative values of XDG_DATA_HOME are invalid and to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    base = homeFolder() / ".local" / "share";
  }
  const fs::path folder = base / "gravefire";
  std::error_code ec;
  fs::create_directories(folder, ec);  // a failure shows, with its reason, when the store opens the file
  return (folder / "profile.db").string();
}

Prefs::~Prefs() {
  if (readOnly_) {
    if (!pending_.empty()) {
      sayf("profile: {} change(s) of this run were not saved: {} cannot be written", pending_.size(), path_);
    }
    return;
  }
  // A file deleted since the last look gets this run's profile written again before the game ends.
  const bool unsaved = !pending_.empty() || !logged_.empty() || (db_ && db_->fileMoved());
  bool saved = !onDisk() || !unsaved || flushPending();
  // Another program holding the file may let go in a moment: worth waiting for at the end, not in play.
  const auto deadline = std::chrono::steady_clock::now() + options_.closeWait;
  while (!saved && busy_ && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    saved = flushPending();
  }
  if (!saved) {
    sayf("profile: {} change(s) could not be saved to {} before closing ({})", pending_.size(), path_,
         lastError_);
  } else {
    // The file holds everything: the own log has nothing left to give.
    journal_.remove();
  }
  disconnect(false);
}

const PrefsValue* Prefs::find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int Prefs::getInt(std::string_view key, int def) const {
  const PrefsValue* value = find(key);
  const int* i = value ? std::get_if<int>(value) : nullptr;
  return i ? *i : def;
}

float Prefs::getFloat(std::string_view key, float def) const {
  const PrefsValue* value = find(key);
  const float* f = value ? std::get_if<float>(value) : nullptr;
  return f ? *f : def;
}

std::string Prefs::getString(std::string_view key, std::string_view def) const {
  const PrefsValue* value = find(key);
  const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
  return s ? *s : std::string(def);
}

void Prefs::setInt(std::string_view key, int value) {
  store(key, PrefsValue(value));
}

void Prefs::setFloat(std::string_view key, float value) {
  store(key, PrefsValue(value));
}

void Prefs::setString(std::string_view key, std::string_view value) {
  store(key, PrefsValue(std::string(value)));
}

void Prefs::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    rememberBefore(key);
    const std::string erased = it->first;
    values_.erase(it);
    persist(erased, nullptr);
  } else if (onDisk() && !loaded_) {
    // The file has not been read yet and may hold the key.
    rememberBefore(key);
    persist(key, nullptr);
  } else if (onDisk() && !pending_.empty() && !inTransaction()) {
    flushPending();
  }
}

void Prefs::transaction(const std::function<void()>& changes) {
  ++transactionDepth_;
  try {
    changes();
  } catch (...) {
    if (--transactionDepth_ == 0) {
      for (auto& [key, before] : before_) {
        if (before.value) {
          values_.insert_or_assign(key, std::move(*before.value));
        } else {
          values_.erase(key);
        }
        if (!before.wasPending) pending_.erase(key);
      }
      before_.clear();
    }
    throw;
  }
  if (--transactionDepth_ > 0) return;
  before_.clear();
  if (!onDisk() || pending_.empty()) return;
  if (flushPending()) {
    checkpointIfLong();
    return;
  }
  trouble(
      fmt::format("profile: could not save a transaction to {} ({}); keeping it in memory and saving it "
                  "later",
                  path_, lastError_));
}

void Prefs::rememberBefore(std::string_view key) {
  if (!inTransaction() || before_.contains(key)) return;
  const PrefsValue* now = find(key);
  before_.emplace(std::string(key),
                  Before{now ? std::optional<PrefsValue>(*now) : std::nullopt, pending_.contains(key)});
}

void Prefs::checkpoint() {
  // Also a chance to start an own log that could not be made earlier.
  if (!logged_.empty() || (db_ && logRefused_)) foldLog();
  if (db_ && db_->logFrames() > 0) checkpointNow(true);
}

void Prefs::checkpointIfDue() {
  const bool folded = journal_.records() >= options_.quietCheckpointPages && foldLog();
  if (db_ && (folded || db_->logFrames() >= options_.quietCheckpointPages)) checkpointNow(false);
}

bool Prefs::foldLog() {
  // Waiting changes are retried by the next set; inside a transaction the file must not take half of it.
  if (readOnly_ || inTransaction() || !pending_.empty()) return false;
  if (flushPending(true)) return true;
  trouble(fmt::format("profile: cannot bring {} up to date ({}); its sets are kept in the log beside it",
                      path_, lastError_));
  return false;
}

bool Prefs::checkpointNow(bool truncate) {
  if (db_->checkpoint(truncate)) {
    ++checkpoints_;
    if (pending_.empty() && !values_.empty()) restartLog();
    return true;
  }
  // Not fatal: the log keeps every set, and the next quiet moment tries again.
  if (!db_->error().empty()) trouble(fmt::format("profile: cannot checkpoint {}: {}", path_, db_->error()));
  return false;
}

void Prefs::restartLog() {
  // The first commit after a checkpoint starts the log over and syncs its header to the disk (which can
  // take milliseconds on a busy disk). Storing a value again puts that sync here, at the quiet moment,
  // instead of in the next set. SQLite writes nothing for a row stored again exactly as it was, so the
  // row is removed and put back, in one transaction: the file holds it throughout.
  const auto& [key, value] = *values_.begin();
  if (!db_->begin()) return;
  if (!db_->write(key, nullptr) || !db_->write(key, &value) || !db_->commit()) db_->rollback();
}

void Prefs::store(std::string_view key, PrefsValue value) {
  auto it = values_.find(key);
  if (it != values_.end() && sameStored(it->second, value)) {
    // Nothing to write for this key; still a chance to save what an earlier failure left waiting.
    if (onDisk() && !pending_.empty() && !inTransaction()) flushPending();
    return;
  }
  rememberBefore(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else {
    it->second = std::move(value);
  }
  persist(it->first, &it->second);
}

void Prefs::persist(std::string_view key, const PrefsValue* value) {
  if (!onDisk()) return;
  if (inTransaction()) {
    // Written with the rest of the transaction when it ends.
    pending_.emplace(key);
    return;
  }
  if (readOnly_) {
    pending_.emplace(key);
    return;
  }
  if (pending_.empty() && !fileMovedCheck()) {
    if (journal_.live()) {
      if (journal_.append(key, value)) {
        ++writes_;
        if (!logged_.contains(key)) logged_.emplace(key);
        checkpointIfLong();
        return;
      }
      // The own log is closed now: the file takes this set, with those the log held.
    } else if (db_ && logged_.empty() && logRefused_) {
      if (db_->write(key, value)) {
        ++writes_;
        checkpointIfLong();
        return;
      }
      pending_.emplace(key);
      dropAfterFailure();
    }
  }
  pending_.emplace(key);
  if (flushPending()) {
    checkpointIfLong();
    return;
  }
  trouble(fmt::format("profile: could not save \"{}\" to {} ({}); keeping it in memory and saving it later",
                      key, path_, lastError_));
}

bool Prefs::flushPending(bool startLog) {
  // Two rounds: a file found damaged in the first is moved aside and the second writes a fresh one.
  for (int round = 0; round < 2; ++round) {
    if (db_ && db_->fileMoved()) {
      sayf("profile: {} was moved or deleted while the game was running; saving the profile there again",
           path_);
      disconnect(false);
      markAllPending();
    }
    if (!db_ && !connect()) return false;
    if ((!startLog && pending_.empty() && logged_.empty()) || commitPending()) return true;
    dropAfterFailure();
  }
  return false;
}

bool Prefs::commitPending() {
  // While the own log holds sets of the file's present state, the commit gives the file a new state, so
  // that a kill before the log starts over never applies the log's older sets over what it wrote.
  const bool newState = journal_.records() > 0 || !journal_.live();
  const std::uint32_t mark = newState ? newMark() : mark_;
  if (!db_->begin()) return false;
  bool written = true;
  for (const std::string& key : pending_) written = written && db_->write(key, find(key));
  for (const std::string& key : logged_) {
    written = written && (pending_.contains(key) || db_->write(key, find(key)));
  }
  if (!written || (newState && !db_->writeMark(mark)) || !db_->commit()) {
    db_->rollback();
    return false;
  }
  mark_ = mark;
  logged_.clear();
  if (newState) {
    const bool refusedBefore = logRefused_;
    logRefused_ = !journal_.restart(logPath(), mark);
    if (logRefused_ && !refusedBefore) {
      log_.infof(
          "profile: cannot keep the log of sets beside {} ({}); sets are committed to the file one by one",
          path_, journal_.error());
    }
  }
  if (!pending_.empty()) ++writes_;
  const std::size_t saved = pending_.size();
  pending_.clear();
  if (failing_) {
    log_.infof("profile: saved {} waiting change(s) to {}", saved, path_);
    failing_ = false;
  }
  return true;
}

void Prefs::checkpointIfLong() {
  const bool folded = journal_.records() >= options_.checkpointPages && foldLog();
  if (db_ && (folded || db_->logFrames() >= options_.checkpointPages) && checkpointNow(false)) {
    ++checkpointsInSets_;
  }
}

std::uint32_t Prefs::newMark() const {
  std::random_device random;
  for (;;) {
    const std::uint32_t mark = random();
    if (mark != 0 && mark != mark_) return mark;
  }
}

PrefsJournalReplay Prefs::replayLog(std::uint32_t mark, Values& found) {
  const PrefsJournalReplay replay =
      PrefsJournal::replay(logPath(), mark, [&](std::string key, std::optional<PrefsValue> value) {
        if (value) {
          found.insert_or_assign(key, std::move(*value));
        } else {
          found.erase(key);
        }
        logged_.insert(std::move(key));
      });
  if (replay.stale) {
    // A kill between a commit and the log starting over leaves one: the file holds its sets already.
    log_.infof("profile: the log of sets beside {} belongs to another state of the file; not applied", path_);
  }
  if (replay.foreign) {
    sayf("profile: the file {} is not a log of sets; not applied", logPath());
  }
  if (replay.damaged) {
    sayf(
        "profile: a damaged record in the log of sets beside {}; dropped it and what follows it, kept the {} "
        "set(s) before it",
        path_, replay.records);
  } else if (replay.cutShort) {
    log_.infof("profile: the last set in the log beside {} was cut off by the end of its run; dropped it",
               path_);
  }
  if (replay.records > 0)
    log_.infof("profile: applied {} set(s) left in the log beside {}", replay.records, path_);
  return replay;
}

void Prefs::dropAfterFailure() {
  lastError_ = db_->error();
  busy_ = db_->lastFailureIsBusy();
  if (db_->lastFailureIsCorruption()) {
    disconnect(true);
    moveAside(lastError_);
  } else if (!busy_) {
    // Reopen next time: the connection may hold a file that is gone or was opened read-only.
    disconnect(false);
  }
}

bool Prefs::connect() {
  std::unique_ptr<PrefsDb> db = openFile();
  if (!db) return false;
  db_ = std::move(db);
  ++connections_;
  busy_ = false;
  if (const int from = db_->convertedFromPageSize(); from != 0) {
    log_.infof("profile: converted {} from {}-byte to {}-byte pages", path_, from, PrefsDb::kPageSize);
  }
  return true;
}

std::unique_ptr<PrefsDb> Prefs::openFile() {
  const fs::path folder = fs::path(path_).parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    lastError_ = fmt::format("cannot create the folder {}: {}", folder.string(), ec.message());
    return nullptr;
  }
  for (int attempt = 0;; ++attempt) {
    auto db = std::make_unique<PrefsDb>();
    // Waiting a little for another program's lock is fine when the game starts, not in play.
    PrefsDb::Open result = db->open(path_, openAttempts_++ == 0 ? 1000 : 0);
    if (result == PrefsDb::Open::Ok && !loaded_) {
      Values found;
      result = db->load([&](std::string key,
                            PrefsValue value) { found.insert_or_assign(std::move(key), std::move(value)); },
                        [&](std::string_view key, std::string_view why) { ignoreRow(key, why); });
      std::uint32_t mark = 0;
      if (result == PrefsDb::Open::Ok && !db->readMark(mark)) result = PrefsDb::Open::Failed;
      if (result == PrefsDb::Open::Ok) {
        mark_ = mark;
        // A log read whole that gave nothing (another file state's, or damaged from its first record)
        // is of no more use; one that gave sets is started over by the commit that saves them.
        if (const PrefsJournalReplay replay = replayLog(mark, found); replay.read && replay.records == 0) {
          std::error_code gone;
          fs::remove(logPath(), gone);
        }
        // Changes made while the file could not be read win over what it held.
        for (auto& [key, value] : found) {
          if (!pending_.contains(key)) values_.insert_or_assign(key, std::move(value));
        }
        loaded_ = true;
      }
    }
    if (result == PrefsDb::Open::Ok) return db;
    lastError_ = db->error();
    busy_ = db->lastFailureIsBusy();
    if (result == PrefsDb::Open::ReadOnly) {
      // SQLite also answers "read-only" for a passing failure; the file system has the last word.
      db.reset();
      if (cannotWrite()) readWithoutSaving();
      return nullptr;
    }
    if (result == PrefsDb::Open::Failed || attempt > 0) return nullptr;
    db->closeAsIs();
    if (!moveAside(lastError_)) return nullptr;
  }
}

bool Prefs::moveAside(const std::string& why) {
  const std::string stamped = path_ + ".corrupt-" + utcStamp();
  std::string aside = stamped;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) {
    aside = stamped + "-" + std::to_string(n);
  }
  fs::rename(path_, aside, ec);
  // The journals go with it: a stale log next to a fresh file would be replayed into it.
  for (const std::string_view suffix : {std::string_view("-wal"), std::string_view("-shm"),
                                        std::string_view("-journal"), PrefsJournal::kSuffix}) {
    std::error_code exists;
    const std::string from = path_ + std::string(suffix);
    if (!ec && fs::exists(from, exists)) fs::rename(from, aside + std::string(suffix), ec);
  }
  if (ec) {
    lastError_ = fmt::format("{}; moving it aside failed: {}", why, ec.message());
    sayf("profile: {} is unreadable ({}) and could not be moved to {}: {}", path_, why, aside, ec.message());
    return false;
  }
  sayf("profile: {} is unreadable ({}); moved it to {} and started a fresh profile file", path_, why, aside);
  // The fresh file starts from what this run holds.
  loaded_ = true;
  markAllPending();
  return true;
}

void Prefs::disconnect(bool keepFilesAsTheyAre) {
  // The own log belongs to this connection's file: the next commit starts it over.
  journal_.close();
  if (db_ && keepFilesAsTheyAre) db_->closeAsIs();
  db_.reset();
}

bool Prefs::fileMovedCheck() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastFileCheck_ < options_.fileCheckInterval) return false;
  lastFileCheck_ = now;
  // Sets appended to a deleted own log would not outlive a kill: they go to the file with the next save.
  if (journal_.gone()) journal_.close();
  return db_ && db_->fileMoved();
}

void Prefs::markAllPending() {
  for (const auto& entry : values_) pending_.insert(entry.first);
}

void Prefs::trouble(const std::string& line) {
  if (failing_) return;
  say(line);
  failing_ = true;
}

void Prefs::say(const std::string& line) {
  sayTo(log_, options_.messagesTo, line);
}

void Prefs::ignoreRow(std::string_view key, std::string_view why) {
  sayf("profile: ignoring the stored \"{}\" in {}: {}", key, path_, why);
}

bool Prefs::cannotWrite() const {
  const fs::path file(path_);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  auto refused = [](const fs::path& p) {
    return access(p.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
  };
  return refused(file) || refused(folder);
}

void Prefs::readWithoutSaving() {
  readOnly_ = true;
  PrefsDb reader;
  bool logSkipped = false;
  PrefsDb::Open result = reader.openForReading(path_, logSkipped);
  if (result == PrefsDb::Open::Ok && !loaded_) {
    Values found;
    result = reader.load(
        [&](std::string key, PrefsValue value) { found.insert_or_assign(std::move(key), std::move(value)); },
        [&](std::string_view key, std::string_view why) { ignoreRow(key, why); });
    std::uint32_t mark = 0;
    if (result == PrefsDb::Open::Ok && reader.readMark(mark)) replayLog(mark, found);
    // Nothing is written back here.
    logged_.clear();
    for (auto& [key, value] : found) values_.try_emplace(key, std::move(value));
  }
  std::error_code ec;
  if (!fs::exists(path_, ec)) {
    sayf(
        "profile: {} cannot be made (its folder is read-only); playing from memory, nothing will be "
        "saved",
        path_);
  } else if (result != PrefsDb::Open::Ok) {
    sayf("profile: {} can be neither written nor read ({}); playing from memory, nothing will be saved",
         path_, reader.error());
  } else {
    sayf("profile: {} can be read but not written{}; playing from memory, nothing will be saved", path_,
         logSkipped ? " (its latest changes, in its log, cannot be read)" : "");
  }
  loaded_ = true;
}

}  // namespace engine

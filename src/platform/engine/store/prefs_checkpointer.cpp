#include "platform/engine/store/prefs_checkpointer.h"

#include <chrono>
#include <utility>

#include <pthread.h>
#include <sched.h>

#include <fmt/format.h>
#include <sqlite3.h>

namespace engine {

namespace {
constexpr int kBusyRetries = 20;
}  // namespace

PrefsCheckpointer::PrefsCheckpointer(std::string path, int thresholdPages)
    : path_(std::move(path)), thresholdPages_(thresholdPages), thread_([this] { run(); }) {}

PrefsCheckpointer::~PrefsCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PrefsCheckpointer::watch(sqlite3* gameConnection) {
  sqlite3_wal_hook(gameConnection, &onCommit, this);
}

void PrefsCheckpointer::unwatch(sqlite3* gameConnection) {
  sqlite3_wal_hook(gameConnection, nullptr, nullptr);
}

std::optional<std::string> PrefsCheckpointer::takeFailure() {
  if (!hasFailure_.load(std::memory_order_acquire)) return std::nullopt;
  std::lock_guard lock(mutex_);
  hasFailure_.store(false, std::memory_order_relaxed);
  return std::exchange(failure_, {});
}

int PrefsCheckpointer::onCommit(void* self, sqlite3*, const char*, int pages) {
  auto* checkpointer = static_cast<PrefsCheckpointer*>(self);
  if (pages >= checkpointer->thresholdPages_) checkpointer->request();
  return SQLITE_OK;
}

bool PrefsCheckpointer::idle() {
  std::lock_guard lock(mutex_);
  return !requested_ && !running_;
}

void PrefsCheckpointer::request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void PrefsCheckpointer::run() {
  // Woken at normal priority, this thread would take the game thread's CPU at the very commit that wakes it
  // (a stall of about a millisecond measured). As an idle-class thread it runs on a free CPU instead; it
  // never holds up the game's writes, so running late only lets the log grow a little longer.
  sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
  // Opened at once, while the game is still starting, rather than at the first checkpoint.
  connect();
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return requested_ || stopping_; });
      if (stopping_) break;
      requested_ = false;
      running_ = true;
    }
    checkpoint();
    std::lock_guard lock(mutex_);
    running_ = false;
  }
  if (db_) sqlite3_close(db_);
}

bool PrefsCheckpointer::connect() {
  if (db_) return true;
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
          SQLITE_OK &&
      // A first read makes the connection notice the write-ahead log; before that it has none to checkpoint.
      sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK) {
    return true;
  }
  fail(fmt::format("cannot open it for checkpoints: {}", sqlite3_errmsg(db_)));
  sqlite3_close(db_);
  db_ = nullptr;
  return false;
}

void PrefsCheckpointer::checkpoint() {
  if (!connect()) return;
  for (int attempt = 0;; ++attempt) {
    int logFrames = 0;
    int backfilled = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &backfilled);
    if (rc == SQLITE_OK && logFrames >= 0) {
      failing_ = false;
      completed_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    if (rc == SQLITE_OK) return fail("checkpoint found no write-ahead log");
    // Busy: it met a commit of the game's connection half-way; that passes in microseconds.
    if ((rc & 0xff) != SQLITE_BUSY) return fail(fmt::format("checkpoint failed: {}", sqlite3_errmsg(db_)));
    if (attempt == kBusyRetries) return;  // the next commit past the threshold asks again
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void PrefsCheckpointer::fail(std::string why) {
  if (failing_) return;
  failing_ = true;
  std::lock_guard lock(mutex_);
  failure_ = std::move(why);
  hasFailure_.store(true, std::memory_order_release);
}

}  // namespace engine

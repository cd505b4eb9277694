#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

// Moves the profile's write-ahead log into the database file on a thread of its own, through a connection
// of its own, so that the fsyncs of a checkpoint never land inside a commit of the game's thread. The game's
// connection tells it after each commit how long the log has grown; past the threshold it runs a PASSIVE
// checkpoint, which never blocks the game's writes. It knows nothing of the stored values.
class PrefsCheckpointer {
 public:
  PrefsCheckpointer(std::string path, int thresholdPages);
  ~PrefsCheckpointer();
  PrefsCheckpointer(const PrefsCheckpointer&) = delete;
  PrefsCheckpointer& operator=(const PrefsCheckpointer&) = delete;

  // Installs (or removes) the commit hook on the game's connection that reports the log's length.
  void watch(sqlite3* gameConnection);
  void unwatch(sqlite3* gameConnection);

  std::uint64_t completed() const { return completed_.load(std::memory_order_relaxed); }
  // No checkpoint asked for or running.
  bool idle();
  // The failure met since the last call, if any; the game's thread logs it.
  std::optional<std::string> takeFailure();

 private:
  static int onCommit(void* self, sqlite3* db, const char* schema, int pages);
  void request();
  void run();
  bool connect();
  void checkpoint();
  void fail(std::string why);

  const std::string path_;
  const int thresholdPages_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;  // guarded by mutex_
  bool stopping_ = false;   // guarded by mutex_
  bool running_ = false;    // guarded by mutex_
  std::string failure_;     // guarded by mutex_
  bool failing_ = false;    // the thread's own: one report per run of failures
  std::atomic<bool> hasFailure_{false};
  std::atomic<std::uint64_t> completed_{0};
  sqlite3* db_ = nullptr;  // used by the thread only
  std::thread thread_;     // last: starts once everything above exists
};

}  // namespace engine

#pragma once

// A small HTTP server on 127.0.0.1 for tests of web requests: it binds to a free port, answers the routes
// a test gives it from its own threads and stops with the test. No other address is ever a target.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "platform/engine/core/world.h"

namespace testweb {

struct Answer {
  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};  // held back this long before answering (cut short when stopping)
};

class LocalServer {
 public:
  LocalServer() {
    // One request per connection: a client that keeps its connection open never delays the stop.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Stopping before the loop runs would leave the loop waiting for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    server_.stop();
    thread_.join();
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  void route(const std::string& path, Answer answer) {
    server_.Get(path, [this, path, answer](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++hits_[path];
      if (answer.delay.count() > 0) wake_.wait_for(lock, answer.delay, [this] { return stopping_; });
      res.status = answer.status;
      res.set_content(answer.body, "application/json");
    });
  }

  int hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::map<std::string, int> hits_;
};

// Steps the world's frames until `done` answers true or `limit` of wall-clock time has passed; a short
// sleep between frames leaves the server's threads their share of the machine.
inline bool stepUntil(engine::World& world, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    world.step();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

}  // namespace testweb

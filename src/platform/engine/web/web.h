#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/service.h"

namespace engine {

class World;

struct WebOptions {
  // The whole transfer, from connecting to the last byte; past it the request fails.
  double timeoutSeconds = 10.0;
  // An answer longer than this fails instead of filling memory.
  std::size_t maxBytes = 1 << 20;
};

// One GET request as its caller sees it: poll isDone() frame by frame, then read the answer or the error.
// The world's Web service fills it in on the main thread, at the start of a frame.
class WebRequest {
 public:
  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // Done with an error: no connection, a timeout, an HTTP status of 400 or more, an answer too long.
  bool failed() const { return done_ && !error_.empty(); }
  const std::string& error() const { return error_; }
  // The answer's body (also kept for an HTTP error status).
  const std::string& text() const { return text_; }
  // The HTTP status, 0 when none arrived.
  long status() const { return status_; }

 private:
  friend class Web;
  std::string url_;
  bool done_ = false;
  std::string error_;
  std::string text_;
  long status_ = 0;
};

// Web GET requests, many at once, without threads: the transfers advance a little at the start of every
// frame and never block it. Only http and https addresses are fetched (redirects included).
class Web final : public Service {
 public:
  explicit Web(World& world);
  ~Web() override;
  Web(const Web&) = delete;
  Web& operator=(const Web&) = delete;

  // Starts a request; it may already be done (failed) when the address cannot be fetched at all.
  std::shared_ptr<const WebRequest> get(std::string_view url, WebOptions options = {});
  // Requests still under way.
  std::size_t inFlight() const { return transfers_.size(); }

  void onFrameStart(World& world) override;

 private:
  struct Transfer;
  void finish(Transfer& t, std::string error);

  void* multi_ = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine

/*
 * Runs HTTP GET requests through libcurl's multi interface, driven by the frame loop. get() pairs
 * a curl handle with a request object shared with the caller; onFrameStart drops abandoned
 * requests, lets libcurl do whatever work is ready, and records the outcome of finished transfers.
 * Body bytes arrive through the write callback during that work. A handle has to leave the multi
 * handle before its Transfer is destroyed, since the destructor cleans the handle up.
 */
#include "platform/engine/web/web.h"

#include <algorithm>
#include <array>

#include <curl/curl.h>
#include <fmt/format.h>

namespace engine {

namespace {

// libcurl's one-time set-up; thread-safe since the C++ runtime guards the initialisation of a local static.
void initCurlOnce() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

}  // namespace

// libcurl keeps raw pointers to this object and its error buffer, so it must not move in memory.
// The list therefore holds it by unique_ptr, which lets the vector grow without relocating it.
struct Web::Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<WebRequest> request;
  std::size_t maxBytes = 0;
  bool tooLong = false;
  std::array<char, CURL_ERROR_SIZE> errorText{};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // A body of exactly maxBytes still passes. The chunk that would exceed it is dropped whole,
    // while earlier chunks stay in the text.
    if (t.request->text_.size() + bytes > t.maxBytes) {
      t.tooLong = true;
      return 0;  // makes libcurl end the transfer with a write error
    }
    t.request->text_.append(data, bytes);
    return bytes;
  }
};

Web::Web(World& /*world*/) {
  initCurlOnce();
  multi_ = curl_multi_init();
}

Web::~Web() {
  for (auto& t : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    // Callers may outlive the service, so their requests are marked done; otherwise they would
    // poll for ever.
    t->request->error_ = "the request was cancelled";
    t->request->done_ = true;
  }
  transfers_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<const WebRequest> Web::get(std::string_view url, WebOptions options) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = std::string(url);
  auto t = std::make_unique<Transfer>();
  t->request = request;
  t->maxBytes = options.maxBytes;
  t->easy = curl_easy_init();
  if (!multi_ || !t->easy) {
    request->error_ = "the web request could not be started";
    request->done_ = true;
    return request;
  }
  CURL* e = t->easy;
  // libcurl reads a total timeout of 0 as no limit, so 0.0004 seconds, which truncates to 0 ms,
  // becomes 1.
  const long timeoutMs = std::max(1L, static_cast<long>(options.timeoutSeconds * 1000.0));
  curl_easy_setopt(e, CURLOPT_URL, request->url_.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  // Signals would reach the whole game; timeouts work without them.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText.data());
  // Leads from a finished handle back to its Transfer in onFrameStart.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    request->error_ = "the web request could not be started";
    request->done_ = true;
    return request;
  }
  transfers_.push_back(std::move(t));
  return request;
}

void Web::finish(Transfer& t, std::string error) {
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
  t.request->error_ = std::move(error);
  t.request->done_ = true;
}

void Web::onFrameStart(World& /*world*/) {
  if (transfers_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  // A request its caller has let go of is not worth finishing.
  std::erase_if(transfers_, [multi](const std::unique_ptr<Transfer>& t) {
    // A count of 1 means that only the Transfer still holds the request.
    if (t->request.use_count() > 1) return false;
    curl_multi_remove_handle(multi, t->easy);
    return true;
  });
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (!t) continue;
    // Read before finish(), because the message does not survive removing its handle.
    const CURLcode code = msg->data.result;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    t->request->status_ = status;
    std::string error;
    // Tested first, since the refused write also sets an error code whose message would hide the
    // real cause.
    if (t->tooLong) {
      error = fmt::format("the answer is longer than {} bytes", t->maxBytes);
    } else if (code != CURLE_OK) {
      error = t->errorText[0] != '\0' ? std::string(t->errorText.data()) : curl_easy_strerror(code);
    } else if (status >= 400) {
      // libcurl reports a 404 as a successful transfer here, so the status needs its own test.
      error = fmt::format("HTTP error {}", status);
    }
    finish(*t, std::move(error));
    // This destroys *t, so nothing may use it afterwards.
    std::erase_if(transfers_, [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
  }
}

}  // namespace engine

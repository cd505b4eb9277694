#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ads {

// An SDK event: handlers are added and never removed by the game, and the same handler may be added more
// than once (each addition runs). Each handler is tied to its owner's life token, so a handler whose owner
// is gone is skipped instead of calling into freed memory.
template <typename Sender, typename Args>
class Event {
 public:
  using Handler = std::function<void(Sender&, const Args&)>;

  void add(std::weak_ptr<const char> owner, Handler handler) {
    handlers_.push_back({std::move(owner), std::move(handler)});
  }

  // Handlers whose owners still live.
  size_t size() const {
    size_t n = 0;
    for (const auto& e : handlers_) n += e.owner.expired() ? 0 : 1;
    return n;
  }

  // Runs the handlers present when raising starts, in the order they were added; handlers added while
  // raising run from the next event on.
  void raise(Sender& sender, const Args& args) {
    std::erase_if(handlers_, [](const Entry& e) { return e.owner.expired(); });
    const std::vector<Entry> snapshot = handlers_;
    for (const auto& e : snapshot) {
      if (!e.owner.expired()) e.handler(sender, args);
    }
  }

 private:
  struct Entry {
    std::weak_ptr<const char> owner;
    Handler handler;
  };
  std::vector<Entry> handlers_;
};

}  // namespace ads

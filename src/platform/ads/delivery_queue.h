#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace engine {
class Time;
}

namespace ads {

// The simulated networks' pending answers and notifications, each due at a moment of real time. They are
// delivered only from the frame loop (deliverDue), never inside the call that posted them, and an answer
// posted while others are being delivered waits for the next frame even when it is due at once.
class DeliveryQueue {
 public:
  explicit DeliveryQueue(const engine::Time& time) : time_(time) {}

  void post(double delaySeconds, std::function<void()> deliver);
  // Delivers, in order of due time then posting, what was due and posted before this call began.
  void deliverDue();

 private:
  const engine::Time& time_;
  std::map<std::pair<int64_t, uint64_t>, std::function<void()>> entries_;  // (due, posting order)
  uint64_t nextOrder_ = 0;
};

}  // namespace ads

#include "platform/ads/delivery_queue.h"

#include <vector>

#include "platform/engine/core/time.h"

namespace ads {

void DeliveryQueue::post(double delaySeconds, std::function<void()> deliver) {
  // A delay past the clock's range is due at its end: never, in practice.
  const int64_t due = engine::Time::after(time_.realNs(), delaySeconds);
  entries_.emplace(std::make_pair(due, nextOrder_++), std::move(deliver));
}

void DeliveryQueue::deliverDue() {
  const int64_t now = time_.realNs();
  // Taken out before any runs, so that what a delivery posts waits for a later frame.
  std::vector<std::function<void()>> due;
  while (!entries_.empty() && entries_.begin()->first.first <= now) {
    due.push_back(std::move(entries_.begin()->second));
    entries_.erase(entries_.begin());
  }
  for (auto& deliver : due) deliver();
}

}  // namespace ads

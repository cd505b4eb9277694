#include "platform/ads/delivery_queue.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/engine/core/time.h"

namespace ads {

void DeliveryQueue::post(double delaySeconds, std::function<void()> deliver) {
  const int64_t now = time_.realNs();
  const int64_t delay = engine::Time::toNs(std::max(0.0, delaySeconds));
  // A delay past the clock's range is due at its end: never, in practice.
  const int64_t due =
      delay > std::numeric_limits<int64_t>::max() - now ? std::numeric_limits<int64_t>::max() : now + delay;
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

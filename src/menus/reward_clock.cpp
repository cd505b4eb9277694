/*
 * Keeps one replaceable clock for each world: the holder starts with a DeviceClock, use() swaps it
 * and of() hands it out.
 */
#include "menus/reward_clock.h"

#include <ctime>

namespace {

// The world's installed clock, kept until the world goes.
struct RewardClockHolder final : engine::Service {
  explicit RewardClockHolder(engine::World& /*world*/) {}
  std::shared_ptr<RewardClock> clock = std::make_shared<DeviceClock>();
};

}  // namespace

RewardClock& RewardClock::of(engine::World& world) {
  // The reference is good only while that clock stays installed, so fetch it again instead of
  // keeping it.
  return *world.service<RewardClockHolder>().clock;
}

void RewardClock::use(engine::World& world, std::shared_ptr<RewardClock> clock) {
  // Null is ignored, because of() dereferences the pointer unchecked.
  if (clock) world.service<RewardClockHolder>().clock = std::move(clock);
}

DateTime DeviceClock::now() const {
  const auto wall = std::chrono::system_clock::now();
  const auto instant = std::chrono::time_point_cast<Ticks>(wall);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff is in seconds and includes summer time: 7200 becomes 120 minutes.
  return DateTime::fromLocal(instant, std::chrono::minutes(local.tm_gmtoff / 60));
}

std::chrono::nanoseconds DeviceClock::steady() const {
  return std::chrono::steady_clock::now().time_since_epoch();
}

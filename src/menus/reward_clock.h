#pragma once

#include <chrono>
#include <memory>

#include "menus/reward_time.h"
#include "platform/engine.h"

// Where the daily reward reads the time: the wall clock the player sees (which he may set as he likes)
// and a monotonic clock that only ever runs forward, also while the game is in the background.
class RewardClock {
 public:
  virtual ~RewardClock() = default;
  virtual DateTime now() const = 0;
  virtual std::chrono::nanoseconds steady() const = 0;

  // The world's clock: the device's own unless a test or tool installed another.
  static RewardClock& of(engine::World& world);
  static void use(engine::World& world, std::shared_ptr<RewardClock> clock);
};

// The device's local time with its current offset from UTC.
class DeviceClock final : public RewardClock {
 public:
  DateTime now() const override;
  std::chrono::nanoseconds steady() const override;
};

// A clock that moves only when told: time passing (both clocks), the player setting the wall clock, or
// a change of time zone or summer time (the same moment shown with another offset).
class TestClock final : public RewardClock {
 public:
  explicit TestClock(DateTime start) : wall_(start) {}
  DateTime now() const override { return wall_; }
  std::chrono::nanoseconds steady() const override { return steady_; }

  void advance(TimeSpan span) {
    wall_ = wall_ + span;
    steady_ += std::chrono::duration_cast<std::chrono::nanoseconds>(span);
  }
  void advanceHours(int hours) { advance(std::chrono::hours(hours)); }
  void advanceDays(int days) { advance(std::chrono::hours(24 * days)); }
  void setWall(DateTime wall) { wall_ = wall; }
  void shiftWall(TimeSpan span) { wall_ = wall_ + span; }
  void setOffset(std::chrono::minutes offset) { wall_ = DateTime::fromLocal(wall_.instant, offset); }

 private:
  DateTime wall_;
  std::chrono::nanoseconds steady_{0};
};

#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "menus/cloud_clock.h"
#include "menus/reward_clock.h"
#include "menus/reward_time.h"
#include "platform/engine.h"

// Handlers that a screen adds while it is active and removes when it goes; raised in the order added.
template <typename... Args>
class RewardEvent {
 public:
  using Handler = std::function<void(Args...)>;
  int add(Handler handler) {
    handlers_.push_back({next_, std::move(handler)});
    return next_++;
  }
  void remove(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  size_t size() const { return handlers_.size(); }
  void raise(Args... args) const {
    const std::vector<Entry> snapshot = handlers_;  // a handler may remove itself
    for (const Entry& e : snapshot) e.handler(args...);
  }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int next_ = 1;
};

// The clock of a reward component: the device's time, or the network time shared by every reward
// component of the world, started once and then moved on by the frames' real durations.
class DailyRewardsClock : public engine::Component {
 public:
  int instanceId = 0;
  bool isSingleton = true;
  std::vector<CloudClock> cloudClockList;
  bool useCloudClock = true;
  std::string errorMessage;
  bool isErrorConnect = false;
  DateTime now;
  int maxRetries = 3;
  // How long one request to a time service may take before it counts as failed.
  double cloudClockTimeoutSeconds = 10.0;
  RewardEvent<bool, std::string> onInitialize;
  bool isInitialized = false;

  // One frame of the ticking: `now` moves on by the frame's real duration (also at time scale 0), or by
  // the monotonic clock's when that saw clearly longer (a long frame cut short, a suspended program).
  void TickTime();
  // Back from the background: `now` is read again from the device, or from the shared network time
  // moved on by the time spent away.
  void RefreshTime();
  // "hh:mm:ss" of the span's hours within a day, minutes and seconds.
  std::string GetFormattedTime(TimeSpan span) const;
  // Sets `now` from the chosen clock, starting the time services first when no component has yet.
  engine::Sequence InitializeDate();

 protected:
  RewardClock& clock() const { return RewardClock::of(world()); }
  CloudClockBuilder& cloudClock() const { return CloudClockBuilder::of(world()); }
  // The network time now: the shared date moved on by the monotonic time since it was written.
  DateTime sharedNow() const;
  void writeShared(const DateTime& date);

  // The monotonic clock's reading at the last tick (or when `now` was last read from a clock).
  std::chrono::nanoseconds lastTick_{0};

 private:
  // Asks the services in order, each up to `maxRetries` times, until one answers with a readable time.
  engine::Sequence startCloudClock();
};

// The generic base of a reward component of type T: one copy per `instanceId` lives, across scene loads
// when `isSingleton` is set; on its first frame it readies the clock, then T checks its rewards.
template <typename T>
class DailyRewardsCore : public DailyRewardsClock {
 protected:
  void onCreate() override {
    if (isSingleton) world().keepAcrossLoads(object());
    for (engine::Component* c : world().instancesOf(engine::typeInfo<T>())) {
      auto* other = static_cast<T*>(c);
      if (other != this && other->instanceId == instanceId && !other->object().isPendingDestroy()) {
        world().destroy(object());
        return;
      }
    }
  }

  void onFirstFrame() override { startSequence(initialize()); }

 private:
  engine::Sequence initialize() {
    engine::Sequence date = InitializeDate();
    co_await std::move(date);
    if (isErrorConnect) {
      onInitialize.raise(true, errorMessage);
      co_return;
    }
    T& self = static_cast<T&>(*this);
    self.LoadDebugTime();
    self.CheckRewards();
    onInitialize.raise(false, "");
  }
};

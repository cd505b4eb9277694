#include "menus/daily_rewards.h"

#include <cstdlib>
#include <exception>

#include <fmt/format.h>

#include "profile/keys.h"
#include "profile/profile.h"

namespace {

namespace chr = std::chrono;

constexpr TimeSpan kDay = chr::hours(24);
// Time services answer to the minute; the device's seconds fill in the rest, so a restart may read a few
// seconds before a claim made a moment ago.
constexpr TimeSpan kNetworkResolution = chr::minutes(1);
// A testing offset beyond a century is no offset anyone set: the stored value is damaged.
constexpr int kMaxDebugHours = 24 * 366 * 100;

}  // namespace

std::string DailyRewards::GetLastRewardKey() const {
  return profile::keys::dailyLastReward(instanceId);
}
std::string DailyRewards::GetLastRewardTimeKey() const {
  return profile::keys::dailyLastRewardTime(instanceId);
}
std::string DailyRewards::GetDebugTimeKey() const {
  return profile::keys::dailyDebugTime(instanceId);
}

void DailyRewards::LoadDebugTime() {
  const std::string key = GetDebugTimeKey();
  const int hours = prefs().getInt(key, 0);
  if (std::abs(hours) > kMaxDebugHours) {
    log().errorf("daily reward: the stored \"{}\" of {} hours is out of range; no testing offset is used",
                 key, hours);
    debugTime = TimeSpan{0};
    return;
  }
  debugTime = chr::hours(hours);
}

void DailyRewards::restartCycle() {
  availableReward = 1;
  lastReward = 0;
}

void DailyRewards::reportOnce(const std::string& about, const std::string& line) {
  if (about == reported_) return;
  reported_ = about;
  log().error(line);
}

void DailyRewards::CheckRewards() {
  // Without a time nothing can be decided: before the clock is ready, or when no time service answered.
  if (!isInitialized || isErrorConnect) {
    availableReward = 0;
    return;
  }
  const std::string timeKey = GetLastRewardTimeKey();
  const std::string lastClaim = prefs().getString(timeKey);
  const std::string dayKey = GetLastRewardKey();
  lastReward = prefs().getInt(dayKey, 0);
  if (lastReward < 0 || lastReward > static_cast<int>(rewards.size())) {
    reportOnce(
        fmt::format("day {}", lastReward),
        fmt::format("daily reward: the stored \"{}\" of {} is not a day of the {}-day cycle; it starts "
                    "again at day 1",
                    dayKey, lastReward, rewards.size()));
    restartCycle();
    return;
  }
  if (lastClaim.empty()) {
    availableReward = 1;
    return;
  }
  std::string why;
  std::optional<DateTime> parsed = reward_time::parseRoundTrip(lastClaim, &why);
  if (!parsed) {
    reportOnce(
        "time " + lastClaim,
        fmt::format("daily reward: the stored \"{}\" \"{}\" is not a claim time ({}); the cycle starts "
                    "again at day 1",
                    timeKey, lastClaim, why));
    lastRewardTime = DateTime::MinValue();
    restartCycle();
    return;
  }
  lastRewardTime = *parsed;
  // Between absolute moments: a change of time zone or summer time moves neither end.
  const TimeSpan elapsed = claimMoment() - lastRewardTime;
  if (elapsed < -kNetworkResolution && useCloudClock) {
    // A network time is the one the game trusts: a claim after it is not one it made, so nothing opens
    // until that moment has passed, and the stored claim stays as it is.
    reportOnce(
        "network " + lastClaim,
        fmt::format("daily reward: the network time {} is before the last claim \"{}\"; nothing can be "
                    "claimed until it has passed",
                    reward_time::toRoundTrip(claimMoment()), lastClaim));
    days = 0;
    availableReward = 0;
    return;
  }
  if (elapsed <= -kDay) {
    reportOnce("ahead " + lastClaim,
               fmt::format("daily reward: the last claim \"{}\" lies ahead of the clock ({}); the time is "
                           "counted by its distance",
                           lastClaim, reward_time::toRoundTrip(claimMoment())));
  }
  days = static_cast<int>((elapsed < TimeSpan{0} ? -elapsed : elapsed) / kDay);
  if (days == 0) {
    availableReward = 0;
  } else if (days == 1 || !resetPrize) {
    // Without the reset a longer gap goes on with the next day, as the day after a claim would.
    if (lastReward == static_cast<int>(rewards.size())) {
      restartCycle();
    } else {
      availableReward = lastReward + 1;
    }
  } else {
    restartCycle();
  }
}

void DailyRewards::ClaimPrize() {
  if (availableReward >= 1) {
    const int day = availableReward;
    // The grant and the claim are stored as one: a kill between them, or a grant that fails half-way,
    // leaves either both or neither, so a day is never granted twice nor claimed without its grant.
    try {
      prefs().transaction([&] {
        onClaimPrize.raise(day);
        prefs().setInt(GetLastRewardKey(), day);
        prefs().setString(GetLastRewardTimeKey(), reward_time::toRoundTrip(claimMoment()));
        prefs().setInt(GetDebugTimeKey(),
                       static_cast<int>(chr::duration_cast<chr::hours>(debugTime).count()));
      });
      log().infof("ID {} Reward [Reward] Claimed!", instanceId);
    } catch (const std::exception& e) {
      log().errorf("daily reward: the claim of day {} failed ({}); nothing was granted or stored", day,
                   e.what());
    }
  } else if (availableReward == 0) {
    log().error("Error! The player is trying to claim the same reward twice.");
  }
  CheckRewards();
}

Reward DailyRewards::GetReward(int day) const {
  if (day < 1 || day > static_cast<int>(rewards.size())) {
    log().errorf("daily reward: day {} is not a day of the {}-day cycle", day, rewards.size());
    return {};
  }
  return rewards[static_cast<size_t>(day - 1)];
}

TimeSpan DailyRewards::GetTimeDifference() const {
  return (lastRewardTime - now) - debugTime + kDay;
}

void DailyRewards::Reset() {
  prefs().deleteKey(GetLastRewardKey());
  prefs().deleteKey(GetLastRewardTimeKey());
  prefs().deleteKey(GetDebugTimeKey());
}

void DailyRewards::OnApplicationPause(bool paused) {
  if (!isInitialized) return;
  if (!paused) RefreshTime();
  CheckRewards();
}

void DailyRewards::describe(engine::Describe<DailyRewards>& d) {
  d.op("CheckRewards", &DailyRewards::CheckRewards);
  d.op("ClaimPrize", &DailyRewards::ClaimPrize);
  d.op("Reset", &DailyRewards::Reset);
  d.op("LoadDebugTime", &DailyRewards::LoadDebugTime);
  d.op("TickTime", &DailyRewards::TickTime);
  d.op("RefreshTime", &DailyRewards::RefreshTime);
  d.op("OnApplicationPause", &DailyRewards::OnApplicationPause);
  d.field("instanceId", &DailyRewards::instanceId);
  d.field("isSingleton", &DailyRewards::isSingleton);
  d.field("useCloudClock", &DailyRewards::useCloudClock);
  d.field("errorMessage", &DailyRewards::errorMessage);
  d.field("isErrorConnect", &DailyRewards::isErrorConnect);
  d.field("maxRetries", &DailyRewards::maxRetries);
  d.field("isInitialized", &DailyRewards::isInitialized);
  d.field("availableReward", &DailyRewards::availableReward);
  d.field("lastReward", &DailyRewards::lastReward);
  d.field("keepOpen", &DailyRewards::keepOpen);
  d.field("resetPrize", &DailyRewards::resetPrize);
  d.field("days", &DailyRewards::days);
}

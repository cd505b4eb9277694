#pragma once

#include <string>
#include <vector>

#include "menus/daily_rewards_core.h"
#include "menus/reward.h"

// The claim state of one daily reward cycle and its 24-hour rule. A day can be claimed from 24 hours
// after the previous claim until 48 hours after it; later, the cycle starts again at day 1. Everything is
// recomputed from the profile by CheckRewards.
class DailyRewards : public DailyRewardsCore<DailyRewards> {
 public:
  static constexpr std::string_view kType = "DailyRewards";

  std::vector<Reward> rewards;
  DateTime lastRewardTime = DateTime::MinValue();
  int availableReward = 0;
  int lastReward = 0;
  bool keepOpen = true;
  bool resetPrize = true;
  RewardEvent<int> onClaimPrize;
  TimeSpan debugTime{0};
  int days = 0;

  // Reads the last claim from the profile and decides which day, if any, can be claimed now.
  void CheckRewards();
  // Grants the claimable day (through onClaimPrize) and stores the claim together with the grant.
  void ClaimPrize();
  // Entry day-1 of the cycle; an empty reward, with an error line, for a day outside it.
  Reward GetReward(int day) const;
  // Time left until the next claim: 24 hours after the last claim, counting the testing offset.
  TimeSpan GetTimeDifference() const;
  // Forgets this cycle's claims (its three keys).
  void Reset();
  std::string GetLastRewardKey() const;
  std::string GetLastRewardTimeKey() const;
  std::string GetDebugTimeKey() const;
  void LoadDebugTime();
  // 1: the game goes to the background; 0: it is back, and the time is read again.
  void OnApplicationPause(bool paused);

  static void describe(engine::Describe<DailyRewards>& d);

 private:
  // The stored claim moved on by the testing offset: the moment a claim now is stored under.
  DateTime claimMoment() const { return now + debugTime; }
  void restartCycle();
  // Logs a problem of the stored claim once for each stored value, not at every check of it.
  void reportOnce(const std::string& about, const std::string& line);

  std::string reported_;
};

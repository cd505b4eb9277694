#pragma once

#include <filesystem>
#include <vector>

#include "menus/cloud_clock.h"
#include "menus/reward.h"

namespace content {

// What the daily reward takes from the game data: the days of its cycle and its settings
// (data/daily_rewards.json), and where it may ask for the time (data/time_services.json).
struct DailyRewardData {
  int instanceId = 0;
  bool isSingleton = true;
  bool keepOpen = true;
  bool resetPrize = true;
  bool isDebug = false;
  bool showRewardName = true;
  std::vector<Reward> rewards;

  bool useCloudClock = false;
  int maxRetries = 3;
  double timeoutSeconds = 10.0;
  std::vector<CloudClock> services;
};

// Reads both files under `contentDir`; throws DataError for the first problem found.
DailyRewardData loadDailyRewardData(const std::filesystem::path& contentDir);

}  // namespace content

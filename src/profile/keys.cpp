/*
 * Builds the profile key names that carry a number, so that code reading and code writing a value
 * can spell its key alike.
 */
#include "profile/keys.h"

#include <fmt/format.h>

namespace profile::keys {

namespace {

std::string perInstance(std::string_view name, int instanceId) {
  // Only 0 gets the bare name; a negative id is formatted like the others, so -3 gives
  // "LastReward_-3".
  if (instanceId == 0) return std::string(name);
  return fmt::format("{0}_{1}", name, instanceId);
}

}  // namespace

std::string gun(int index) {
  return fmt::format("gun{}", index);
}

std::string video(int index) {
  return fmt::format("Video{}", index);
}

std::string dailyLastReward(int instanceId) {
  return perInstance("LastReward", instanceId);
}

std::string dailyLastRewardTime(int instanceId) {
  return perInstance("LastRewardTime", instanceId);
}

std::string dailyDebugTime(int instanceId) {
  return perInstance("DebugTime", instanceId);
}

}  // namespace profile::keys

/*
 * Fills one `DailyRewardData` from two JSON files: the first gives the reward list and its flags,
 * the second the clock settings and the time services. Each file has its own key table, and both
 * lists go through `readEntries`, which applies a further table to each entry. Failures are not
 * caught here, so a caller gets data from both files or an exception.
 */
#include "content/daily_reward_data.h"

#include "content/json_file.h"

namespace content {

namespace {

// Each entry of the list at `at` read by `keys` into a new T.
template <typename T>
std::vector<T> readEntries(const JsonFile& file, const Json& v, const std::string& at, std::string_view name,
                           const Keys<T>& keys) {
  // The check that this is a list comes before its size and items are used.
  file.list(v, at, fmt::format("\"{}\"", name));
  if (v.empty()) file.fail(at, fmt::format("\"{}\" is empty", name));
  std::vector<T> out;
  for (size_t i = 0; i < v.size(); ++i) {
    // A fresh entry each time, so an optional key left out keeps the type's default and not the
    // previous entry's value.
    T entry;
    // The index becomes part of the place named in errors: with `at` as "/rewards", the third
    // entry is "/rewards/2".
    keys.read(file, v[i], at + "/" + std::to_string(i), entry, fmt::format("an entry of \"{}\"", name));
    out.push_back(std::move(entry));
  }
  return out;
}

const Keys<Reward>& rewardKeys() {
  // Amounts are limited to 0 to 1,000,000. The three extra pairs may be left out, each half
  // independently of the other.
  static const Keys<Reward> keys{
      key("unit", &Reward::unit),
      key("reward", &Reward::reward, engine::Range{0, 1'000'000}),
      key("sprite", &Reward::sprite),
      // Descriptions of the day for designers; the grant itself is the game's table.
      key("bullets", &Reward::bullets, Optional),
      key("bulletsReward", &Reward::bulletsReward, engine::Range{0, 1'000'000}, Optional),
      key("rockets", &Reward::rockets, Optional),
      key("rocketsReward", &Reward::rocketsReward, engine::Range{0, 1'000'000}, Optional),
      key("healthKit", &Reward::healthKit, Optional),
      key("healthKitReward", &Reward::healthKitReward, engine::Range{0, 1'000'000}, Optional),
  };
  return keys;
}

const Keys<CloudClock>& serviceKeys() {
  // The length range already refuses an empty url; its scheme is checked once the whole list has
  // been read.
  static const Keys<CloudClock> keys{
      key("name", &CloudClock::name),
      key("url", &CloudClock::url, engine::Range<size_t>{1, 2000}),
      key("timeFormat", &CloudClock::timeFormat),
  };
  return keys;
}

}  // namespace

DailyRewardData loadDailyRewardData(const std::filesystem::path& contentDir) {
  DailyRewardData data;
  {
    // The braces end this table and its file before the second pair of the same names begins. The
    // rewards need a function of their own because they are a list of objects, not a single value.
    const Keys<DailyRewardData> keys{
        key("instanceId", &DailyRewardData::instanceId, engine::Range{0, 1000}),
        key("isSingleton", &DailyRewardData::isSingleton),
        key("keepOpen", &DailyRewardData::keepOpen),
        key("resetPrize", &DailyRewardData::resetPrize),
        key("isDebug", &DailyRewardData::isDebug),
        key("showRewardName", &DailyRewardData::showRewardName),
        key<DailyRewardData>(
            "rewards", Required,
            [](const JsonFile& file, const Json& v, const std::string& at, DailyRewardData& d) {
              d.rewards = readEntries(file, v, at, "rewards", rewardKeys());
            }),
    };
    JsonFile file(contentDir / "data" / "daily_rewards.json");
    keys.read(file, file.root(), "", data, "the daily reward's data");
  }
  // Reads into the same `data`, and this table names only members that the first one does not
  // touch. The ranges guarantee at least one try and a timeout between half a second and two
  // minutes.
  const Keys<DailyRewardData> keys{
      key("useCloudClock", &DailyRewardData::useCloudClock),
      key("maxRetries", &DailyRewardData::maxRetries, engine::Range{1, 20}),
      key("timeoutSeconds", &DailyRewardData::timeoutSeconds, engine::Range{0.5, 120.0}),
      key<DailyRewardData>(
          "services", Required,
          [](const JsonFile& file, const Json& v, const std::string& at, DailyRewardData& d) {
            d.services = readEntries(file, v, at, "services", serviceKeys());
            // The comparison is exact, so a scheme in capitals is refused like any other. The
            // error points at the entry: for the second service the place ends in "/1/url".
            for (size_t i = 0; i < d.services.size(); ++i) {
              const std::string& url = d.services[i].url;
              if (!url.starts_with("https://") && !url.starts_with("http://"))
                file.fail(at + "/" + std::to_string(i) + "/url",
                          fmt::format("\"url\" is \"{}\", it must be an http or https address", url));
            }
          }),
  };
  JsonFile file(contentDir / "data" / "time_services.json");
  keys.read(file, file.root(), "", data, "the time services' data");
  return data;
}

}  // namespace content

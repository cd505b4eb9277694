#include "profile/profile.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profile/keys.h"

namespace {

using profile::Profile;
namespace keys = profile::keys;

class ProfileTest : public ::testing::Test {
 protected:
  engine::Log log_;
  engine::Prefs prefs_{log_};
  Profile profile_{prefs_, log_};

  size_t errorCount() {
    size_t n = 0;
    for (const auto& line : log_.memory().lines()) n += line.level == engine::LogLevel::Error;
    return n;
  }
};

TEST(ProfileKeysTest, GunAndVideoKeysArePlainDecimal) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "0"}, {9, "9"}, {10, "10"}, {12, "12"}, {100, "100"}};
  for (const auto& [index, digits] : cases) {
    EXPECT_EQ(keys::gun(index), "gun" + digits);
    EXPECT_EQ(keys::video(index), "Video" + digits);
  }
}

TEST(ProfileKeysTest, DailyRewardKeysCarryTheInstanceIdUnlessItIsZero) {
  struct Case {
    int id;
    const char* lastReward;
    const char* lastRewardTime;
    const char* debugTime;
  };
  const std::vector<Case> cases = {
      {0, "LastReward", "LastRewardTime", "DebugTime"},
      {1, "LastReward_1", "LastRewardTime_1", "DebugTime_1"},
      {2, "LastReward_2", "LastRewardTime_2", "DebugTime_2"},
      {10, "LastReward_10", "LastRewardTime_10", "DebugTime_10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keys::dailyLastReward(c.id), c.lastReward);
    EXPECT_EQ(keys::dailyLastRewardTime(c.id), c.lastRewardTime);
    EXPECT_EQ(keys::dailyDebugTime(c.id), c.debugTime);
  }
  // The copy of the last claimed day is a different key from the per-instance one.
  EXPECT_NE(keys::LastRewardCopy, keys::dailyLastReward(0));
}

TEST_F(ProfileTest, AddStartsFromTheReadersOwnDefault) {
  // The second day's daily reward on a fresh profile adds 50 bullets to 0, not to the labels' 200.
  EXPECT_EQ(profile_.add(keys::TotalBullets, 50, 0), 50);
  EXPECT_EQ(profile_.getInt(keys::TotalBullets), 50);
  EXPECT_EQ(profile_.getInt(keys::TotalBullets, 200), 50);
  // The shop's coin purchase on a fresh profile adds to 200.
  EXPECT_EQ(profile_.add(keys::TotalRockets, 5, 200), 205);
  // Once stored, the default no longer matters.
  EXPECT_EQ(profile_.add(keys::TotalBullets, 25, 200), 75);
  EXPECT_EQ(profile_.add(keys::TotalCoins, -30, 0), -30);
}

TEST_F(ProfileTest, AddStopsAtTheEndsOfTheRangeInsteadOfWrapping) {
  profile_.setInt(keys::TotalCoins, std::numeric_limits<int>::max() - 100);
  EXPECT_EQ(profile_.add(keys::TotalCoins, 200, 0), std::numeric_limits<int>::max());
  profile_.setInt(keys::TotalKills, std::numeric_limits<int>::min() + 1);
  EXPECT_EQ(profile_.add(keys::TotalKills, -5, 0), std::numeric_limits<int>::min());
}

TEST_F(ProfileTest, ReadersPassTheirOwnDefaults) {
  // The weapon screen's coin label and the main menu's disagree on a fresh profile; both stand.
  EXPECT_EQ(profile_.getInt(keys::TotalCoins, 500), 500);
  EXPECT_EQ(profile_.getInt(keys::TotalCoins), 0);
  EXPECT_EQ(profile_.getString(keys::Name, "Player"), "Player");
  EXPECT_EQ(profile_.getString(keys::Name, "player"), "player");
  EXPECT_EQ(profile_.getString(keys::Name), "");
  profile_.setString(keys::Name, "Player1");
  EXPECT_EQ(profile_.getString(keys::Name, "Player"), "Player1");
  // The settings screen reads the slider with the slider's own value.
  EXPECT_EQ(profile_.getFloat(keys::SentivitySliderValue, 0.7f), 0.7f);
  profile_.setFloat(keys::SentivitySliderValue, 0.25f);
  EXPECT_EQ(profile_.getFloat(keys::SentivitySliderValue, 0.7f), 0.25f);
  EXPECT_EQ(profile_.getInt(keys::SentivitySliderValue, 3), 3);
}

TEST_F(ProfileTest, AFlagIsSetOnlyWhenItHoldsOne) {
  EXPECT_FALSE(profile_.flag(keys::AcceptPrivacy));
  EXPECT_TRUE(profile_.flag(keys::Sound, 1));  // the main menu starts with sound on
  profile_.setInt(keys::Rate, 2);
  EXPECT_FALSE(profile_.flag(keys::Rate));
  profile_.setFlag(keys::Rate, true);
  EXPECT_TRUE(profile_.flag(keys::Rate));
  EXPECT_EQ(profile_.getInt(keys::Rate), 1);
  profile_.setFlag(keys::Sound, false);
  EXPECT_FALSE(profile_.flag(keys::Sound, 1));
  EXPECT_EQ(profile_.getInt(keys::Sound, 1), 0);
}

TEST_F(ProfileTest, StoredIndexOutsideItsListIsReportedNotUsed) {
  EXPECT_EQ(profile_.index(keys::CurrentGun, 0, 10), 0u);
  profile_.setInt(keys::CurrentGun, 9);
  EXPECT_EQ(profile_.index(keys::CurrentGun, 0, 10), 9u);
  EXPECT_EQ(errorCount(), 0u);

  for (int bad : {10, 14, -1, std::numeric_limits<int>::min()}) {
    profile_.setInt(keys::CurrentGun, bad);
    const size_t before = errorCount();
    EXPECT_EQ(profile_.index(keys::CurrentGun, 0, 10), std::nullopt) << bad;
    EXPECT_EQ(errorCount(), before + 1) << bad;
  }
  EXPECT_EQ(profile_.index(keys::Avatar, 0, 0), std::nullopt);
  const auto& last = log_.memory().lines().back();
  EXPECT_NE(last.text.find("\"Avatar\""), std::string::npos) << last.text;
}

TEST_F(ProfileTest, DeleteMakesTheKeyReadAsItsCallersDefault) {
  const std::string key = keys::dailyLastReward(2);
  profile_.setInt(key, 4);
  profile_.deleteKey(key);
  EXPECT_EQ(profile_.getInt(key, 0), 0);
  EXPECT_EQ(profile_.getInt(key, 3), 3);
}

}  // namespace

/*
 * Pins down how saved values are named, defaulted, changed and checked. The key tests compare
 * names as plain text, because a changed name would no longer find what is already stored. The
 * profile tests work on preferences that start out empty, and cover typed keys that carry their
 * own default as well as keys built at run time, where the caller supplies it. Bad stored values
 * are expected to show up in the shared log, not in the result.
 */
#include "profile/profile.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profile/keys.h"

namespace {

using profile::Profile;
namespace keys = profile::keys;

// The order of the members matters: prefs_ is built from log_, and profile_ from both, so log_
// must come first.
class ProfileTest : public ::testing::Test {
 protected:
  engine::Log log_;
  engine::Prefs prefs_{log_};
  Profile profile_{prefs_, log_};

  size_t errorCount() {
    size_t n = 0;
    // Adds the comparison as 0 or 1, so lines of other levels do not count.
    for (const auto& line : log_.memory().lines()) n += line.level == engine::LogLevel::Error;
    return n;
  }
};

TEST(ProfileKeysTest, GunAndVideoKeysArePlainDecimal) {
  // The step from one digit to two shows that nothing is padded: 9 gives "gun9" and 10 gives
  // "gun10".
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
  // Id 0 has no suffix at all, not "_0". The id 10 shows that the number is written out in full.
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
  EXPECT_NE(keys::LastRewardCopy.name, keys::dailyLastReward(0));
}

TEST_F(ProfileTest, AKeyNeverWrittenReadsItsOneDefaultEverywhere) {
  struct IntCase {
    keys::IntKey key;
    int fresh;
  };
  // What a fresh profile holds, as the labels, the levels and the grants all see it.
  const std::vector<IntCase> ints = {
      {keys::TotalCoins, 0}, {keys::TotalBullets, 200}, {keys::TotalRockets, 5}, {keys::HealthPack, 0},
      {keys::LevelNo, 0},    {keys::Sound, 1},          {keys::AutoFire, 0},     {keys::Quality, 0},
      {keys::Avatar, 0},     {keys::Health, 0},         {keys::Mode, 0},         {keys::AcceptPrivacy, 0},
  };
  // Nothing has been stored, so each value comes from the key itself. The key's name is added so
  // that a failure tells which entry is wrong.
  for (const IntCase& c : ints) EXPECT_EQ(profile_.get(c.key), c.fresh) << c.key.name;
  EXPECT_EQ(profile_.get(keys::Name), "Player");
  EXPECT_EQ(profile_.get(keys::SentivitySliderValue), 0.f);
  EXPECT_TRUE(profile_.flag(keys::Sound));  // sound is on until the player turns it off
}

TEST_F(ProfileTest, AGrantAddsToWhatTheLabelsShowed) {
  // The second day's daily reward on a fresh profile: the header showed 200, so 250 after 50 more.
  EXPECT_EQ(profile_.add(keys::TotalBullets, 50), 250);
  EXPECT_EQ(profile_.add(keys::TotalRockets, 2), 7);
  // A total may go below zero; add does not stop there.
  EXPECT_EQ(profile_.add(keys::TotalCoins, -30), -30);
  // Once stored, the default no longer matters.
  profile_.set(keys::TotalBullets, 10);
  // Counts from the stored 10 and gives 35. Starting from the default of 200 would give 225.
  EXPECT_EQ(profile_.add(keys::TotalBullets, 25), 35);
  profile_.set(keys::Name, "Sam");
  EXPECT_EQ(profile_.get(keys::Name), "Sam");
  profile_.set(keys::SentivitySliderValue, 0.25f);
  EXPECT_EQ(profile_.get(keys::SentivitySliderValue), 0.25f);
}

// The first sum would pass the largest int by 100 and the second would fall 4 below the smallest.
// Both are held at the limit, as signed overflow is undefined in C++.
TEST_F(ProfileTest, AddStopsAtTheEndsOfTheRangeInsteadOfWrapping) {
  profile_.setInt(keys::TotalCoins, std::numeric_limits<int>::max() - 100);
  EXPECT_EQ(profile_.add(keys::TotalCoins, 200), std::numeric_limits<int>::max());
  profile_.setInt(keys::TotalKills, std::numeric_limits<int>::min() + 1);
  EXPECT_EQ(profile_.add(keys::TotalKills, -5), std::numeric_limits<int>::min());
}

TEST_F(ProfileTest, KeysBuiltAtRunTimeReadTheirCallersDefault) {
  // A key made from a number is a bare string without a default of its own, so each read has to
  // pass one.
  EXPECT_EQ(profile_.getInt(keys::gun(3), 0), 0);
  EXPECT_EQ(profile_.getString(keys::dailyLastRewardTime(0)), "");
  profile_.setInt(keys::gun(3), 1);
  EXPECT_EQ(profile_.getInt(keys::gun(3), 0), 1);
}

TEST_F(ProfileTest, AFlagIsSetOnlyWhenItHoldsOne) {
  EXPECT_FALSE(profile_.flag(keys::AcceptPrivacy));
  // 2 is not zero, yet it does not count as set: the flag compares with exactly 1.
  profile_.setInt(keys::Rate, 2);
  EXPECT_FALSE(profile_.flag(keys::Rate));
  profile_.setFlag(keys::Rate, true);
  EXPECT_TRUE(profile_.flag(keys::Rate));
  EXPECT_EQ(profile_.getInt(keys::Rate), 1);
  profile_.setFlag(keys::Sound, false);
  EXPECT_FALSE(profile_.flag(keys::Sound));
  EXPECT_EQ(profile_.get(keys::Sound), 0);
}

TEST_F(ProfileTest, StoredIndexOutsideItsListIsReportedNotUsed) {
  // A fresh profile reads index 0, which is valid for a list of ten and therefore logs nothing.
  EXPECT_EQ(profile_.index(keys::CurrentGun, 10), 0u);
  profile_.setInt(keys::CurrentGun, 9);
  EXPECT_EQ(profile_.index(keys::CurrentGun, 10), 9u);
  EXPECT_EQ(errorCount(), 0u);

  // 10 is the first index past a list of ten, while the negative values would become huge if they
  // were converted to an unsigned index unchecked.
  for (int bad : {10, 14, -1, std::numeric_limits<int>::min()}) {
    profile_.setInt(keys::CurrentGun, bad);
    const size_t before = errorCount();
    EXPECT_EQ(profile_.index(keys::CurrentGun, 10), std::nullopt) << bad;
    // Each bad read adds exactly one error.
    EXPECT_EQ(errorCount(), before + 1) << bad;
  }
  // An empty list has no valid index, so even the default 0 is refused.
  EXPECT_EQ(profile_.index(keys::Avatar, 0), std::nullopt);
  const auto& last = log_.memory().lines().back();
  EXPECT_NE(last.text.find("\"Avatar\""), std::string::npos) << last.text;
}

TEST_F(ProfileTest, DeleteMakesTheKeyReadAsItsCallersDefault) {
  const std::string key = keys::dailyLastReward(2);
  profile_.setInt(key, 4);
  profile_.deleteKey(key);
  EXPECT_EQ(profile_.getInt(key, 0), 0);
  // Two defaults give two answers for the same key, so the deletion left no value behind, not even
  // a zero.
  EXPECT_EQ(profile_.getInt(key, 3), 3);
}

}  // namespace

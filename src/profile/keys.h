#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

// Every key of the player's profile with its kind and the one default that every reader of it uses: a
// key that was never written reads the same on the menu's labels, in a level and in a grant.
namespace profile::keys {

// A key of the profile: its name and the default it reads as while never written.
template <typename V>
struct Key {
  std::string_view name;
  V def{};
  constexpr operator std::string_view() const { return name; }  // NOLINT(google-explicit-constructor)
};
using IntKey = Key<int>;
using FloatKey = Key<float>;
using TextKey = Key<std::string_view>;

// Currency and supplies. A fresh profile starts with 200 bullets and 5 rockets: the labels show them, a
// level starts with them and a grant adds to them.
inline constexpr IntKey TotalCoins{"TotalCoins", 0};
inline constexpr IntKey TotalBullets{"TotalBullets", 200};
inline constexpr IntKey TotalRockets{"TotalRockets", 5};
inline constexpr IntKey HealthPack{"HealthPack", 0};

// Progress and statistics
inline constexpr IntKey LevelNo{"LevelNo", 0};  // highest unlocked city level, 0-based
inline constexpr IntKey LevelNoD{"LevelNoD", 0};
inline constexpr IntKey CurrentLevel{"CurrentLevel", 0};
inline constexpr IntKey CurrentLevelD{"CurrentLevelD", 0};
inline constexpr IntKey Mode{"mode", 0};  // 1 = city map; any other value = desert map
inline constexpr IntKey TotalKills{"TotalKills", 0};
inline constexpr IntKey TotalDeath{"TotalDeath", 0};
inline constexpr IntKey HeadShot{"headShot", 0};
inline constexpr IntKey TotalZombies{"totalZombies", 0};
inline constexpr IntKey Rate{"rate", 0};

// Guns ("gun" + index and "Video" + index are built by gun() and video() below; both read 0 when unset)
inline constexpr IntKey CurrentGun{"CurrentGun", 0};

// Settings. Sound is on until the player turns it off; the look sensitivity adds nothing until set.
inline constexpr IntKey Sound{"Sound", 1};
inline constexpr IntKey AutoFire{"AutoFire", 0};
inline constexpr FloatKey SentivitySliderValue{"sentivitySliderValue", 0.f};
// The top of both sensitivity sliders (the menu's settings and the level's pause panel).
inline constexpr float kMaxSentivity = 5.f;
inline constexpr IntKey Quality{"quality", 0};

// Player identity
inline constexpr TextKey Name{"Name", "Player"};
inline constexpr IntKey Avatar{"Avatar", 0};
inline constexpr IntKey ProfileSet{"profileset", 0};

// First run and consent
inline constexpr IntKey AcceptPrivacy{"acceptPrivacy", 0};
inline constexpr IntKey AdsAccept{"AdsAccept", 0};  // set when greater than 0

// Daily reward ("LastReward", "LastRewardTime" and "DebugTime" are per instance: see dailyLastReward() below;
// they read 0, empty and 0 when unset)
inline constexpr IntKey LastRewardCopy{"lastReward", 0};  // lower-case l: not the per-instance key
inline constexpr IntKey Available{"available", 0};
inline constexpr IntKey Day{"Day", 0};

// Rewarded-video bookkeeping
inline constexpr IntKey AdsCallID{"AdsCallID", 0};
inline constexpr IntKey Weapon{"weapon", 0};
inline constexpr IntKey GunVideoIndex{"gunVideoIndex", 0};
inline constexpr IntKey Bullet{"Bullet", 0};
inline constexpr IntKey Rocket{"Rocket", 0};
// The shop's pending health-pack video flag (0 or 1), nothing to do with the player's health.
inline constexpr IntKey Health{"Health", 0};
inline constexpr IntKey BulletPackID{"BulletPackID", 0};
inline constexpr IntKey RocketPackID{"RocketPackID", 0};
inline constexpr IntKey HealthPackID{"HealthPackID", 0};
inline constexpr IntKey B_video1{"B_video1", 0};
inline constexpr IntKey B_video2{"B_video2", 0};
inline constexpr IntKey B_video3{"B_video3", 0};
inline constexpr IntKey R_video1{"R_video1", 0};
inline constexpr IntKey R_video2{"R_video2", 0};
inline constexpr IntKey R_video3{"R_video3", 0};
inline constexpr IntKey H_video1{"H_video1", 0};
inline constexpr IntKey H_video2{"H_video2", 0};
inline constexpr IntKey H_video3{"H_video3", 0};
inline constexpr IntKey Coins{"Coins", 0};  // not the coin balance
inline constexpr IntKey Cash{"Cash", 0};    // not the coin balance

// "gun12": 1 = gun 12 is owned. Plain decimal, no leading zeros.
std::string gun(int index);
// "Video12": videos watched towards gun 12.
std::string video(int index);

// The daily reward's keys of one reward component: the bare name for instance 0, else "LastReward_2".
std::string dailyLastReward(int instanceId);
std::string dailyLastRewardTime(int instanceId);  // text
std::string dailyDebugTime(int instanceId);

}  // namespace profile::keys

// Keys print as their names in log lines.
template <typename V>
struct fmt::formatter<profile::keys::Key<V>> : fmt::formatter<std::string_view> {
  auto format(const profile::keys::Key<V>& key, format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(key.name, ctx);
  }
};

#pragma once

#include <string>
#include <string_view>

// Every key of the player's profile. Defaults are not here on purpose: readers of the same key pass
// different defaults, and each reader passes its own.
namespace profile::keys {

// Currency and supplies
inline constexpr std::string_view TotalCoins = "TotalCoins";
inline constexpr std::string_view TotalBullets = "TotalBullets";
inline constexpr std::string_view TotalRockets = "TotalRockets";
inline constexpr std::string_view HealthPack = "HealthPack";

// Progress and statistics
inline constexpr std::string_view LevelNo = "LevelNo";
inline constexpr std::string_view LevelNoD = "LevelNoD";
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view CurrentLevelD = "CurrentLevelD";
inline constexpr std::string_view Mode = "mode";  // 1 = city map; any other value = desert map
inline constexpr std::string_view TotalKills = "TotalKills";
inline constexpr std::string_view TotalDeath = "TotalDeath";
inline constexpr std::string_view HeadShot = "headShot";
inline constexpr std::string_view TotalZombies = "totalZombies";
inline constexpr std::string_view Rate = "rate";

// Guns ("gun" + index and "Video" + index are built by gun() and video() below)
inline constexpr std::string_view CurrentGun = "CurrentGun";

// Settings
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view AutoFire = "AutoFire";
inline constexpr std::string_view SentivitySliderValue = "sentivitySliderValue";  // float
inline constexpr std::string_view Quality = "quality";

// Player identity
inline constexpr std::string_view Name = "Name";  // text
inline constexpr std::string_view Avatar = "Avatar";
inline constexpr std::string_view ProfileSet = "profileset";

// First run and consent
inline constexpr std::string_view AcceptPrivacy = "acceptPrivacy";
inline constexpr std::string_view AdsAccept = "AdsAccept";  // set when greater than 0

// Daily reward ("LastReward", "LastRewardTime" and "DebugTime" are per instance: see dailyLastReward() below)
inline constexpr std::string_view LastRewardCopy = "lastReward";  // lower-case l: not the per-instance key
inline constexpr std::string_view Available = "available";
inline constexpr std::string_view Day = "Day";

// Rewarded-video bookkeeping
inline constexpr std::string_view AdsCallID = "AdsCallID";
inline constexpr std::string_view Weapon = "weapon";
inline constexpr std::string_view GunVideoIndex = "gunVideoIndex";
inline constexpr std::string_view Bullet = "Bullet";
inline constexpr std::string_view Rocket = "Rocket";
// The shop's pending health-pack video flag; the main menu's profile card also shows it as health.
inline constexpr std::string_view Health = "Health";
inline constexpr std::string_view BulletPackID = "BulletPackID";
inline constexpr std::string_view RocketPackID = "RocketPackID";
inline constexpr std::string_view HealthPackID = "HealthPackID";
inline constexpr std::string_view B_video1 = "B_video1";
inline constexpr std::string_view B_video2 = "B_video2";
inline constexpr std::string_view B_video3 = "B_video3";
inline constexpr std::string_view R_video1 = "R_video1";
inline constexpr std::string_view R_video2 = "R_video2";
inline constexpr std::string_view R_video3 = "R_video3";
inline constexpr std::string_view H_video1 = "H_video1";
inline constexpr std::string_view H_video2 = "H_video2";
inline constexpr std::string_view H_video3 = "H_video3";
inline constexpr std::string_view Coins = "Coins";  // not the coin balance
inline constexpr std::string_view Cash = "Cash";    // not the coin balance

// "gun12": 1 = gun 12 is owned. Plain decimal, no leading zeros.
std::string gun(int index);
// "Video12": videos watched towards gun 12.
std::string video(int index);

// The daily reward's keys of one reward component: the bare name for instance 0, else "LastReward_2".
std::string dailyLastReward(int instanceId);
std::string dailyLastRewardTime(int instanceId);  // text
std::string dailyDebugTime(int instanceId);

}  // namespace profile::keys

#pragma once

class PelionVantorAds;

// Which network reported the completed rewarded video: the level's "Bullets Added" and "Rockets Added"
// pop-ups follow a Vantor video only.
enum class RewardedVideoNetwork { Pelion, Vantor };

// The values of "AdsCallID": which in-level or level-complete reward the next completed video grants.
namespace reward_id {
inline constexpr int None = -1;  // granted already; a key never written reads 0, also nothing
inline constexpr int HealthPack = 1;
inline constexpr int Bullets = 2;
inline constexpr int Rockets = 3;
inline constexpr int DoubleReward = 4;
}  // namespace reward_id

// What one completed video grants in a level on top of the stored totals, live in the weapon system too.
inline constexpr int kVideoBullets = 200;
inline constexpr int kVideoRockets = 10;

// Grants what the screens registered in the profile for a completed rewarded video and calls the asking
// screen back: the gun video of the weapon screen, the shop's three pack videos, then the level's or the
// level-complete screen's reward id under "AdsCallID", in that order; several can grant on one video.
//
// A step runs only when its screen is live in the running scene: it finds the screen first, then clears
// its pending value, then grants. A step whose screen is not there (a shop video left pending when a
// video completes in a level) is skipped and keeps its pending value for a later video on that screen.
// Run by Pelion's rewarded handler and by a finished Vantor "rewardedVideo"; it may run more than once
// for one Pelion video (its handlers can be added more than once), and every run after the first finds
// nothing pending.
void RewardDispatch(PelionVantorAds& ads, RewardedVideoNetwork network);

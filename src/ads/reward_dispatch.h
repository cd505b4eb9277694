#pragma once

class PelionVantorAds;

// Which network reported the completed rewarded video: the level's "Bullets Added" and "Rockets Added"
// pop-ups follow a Vantor video only.
enum class RewardedVideoNetwork { Pelion, Vantor };

// Grants what the screens registered in the profile for a completed rewarded video and calls the asking
// screen back. Run by Pelion's rewarded handler and by a finished Vantor "rewardedVideo"; may run more
// than once for one Pelion video (its handlers can be added more than once).
void RewardDispatch(PelionVantorAds& ads, RewardedVideoNetwork network);

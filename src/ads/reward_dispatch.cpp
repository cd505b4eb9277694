#include "ads/reward_dispatch.h"

#include "ads/pelion_vantor_ads.h"

// The grants themselves (weapon, shop packs, level supplies, doubled level reward) come with the screens
// they call back; until then the dispatch only records that a completed video reached it.
void RewardDispatch(PelionVantorAds& ads, RewardedVideoNetwork network) {
  ads.log().infof("reward dispatch after a {} video",
                  network == RewardedVideoNetwork::Pelion ? "Pelion" : "Vantor");
}

/*
 * Settles one pending reward per call: DoubleCoin is tested first and only cleared, rewardvideo
 * adds the coins to the profile, and with neither set just a test notice follows.
 */
#include "ads/ad_text.h"
#include "ads/pelion_vantor_ads.h"
#include "profile/keys.h"
#include "profile/profile.h"

void PelionVantorAds::CallPelion_Vantor_BothRewadCallBack(int32_t reward, const std::string& CallBackName) {
  testNotice(fmt::format("both reward  :{} / {}", TrueFalse(DoubleCoin), TrueFalse(rewardvideo)), true);
  log().info("Rewarded");
  if (DoubleCoin) {
    DoubleCoin = false;
    testNotice("Reward successfully added of DoubleCoin :" + CallBackName, true);
    return;
  }
  // With both flags set, this branch is reached on the second call.
  if (rewardvideo) {
    rewardvideo = false;
    const int coins = profile::Profile(prefs(), log()).add(profile::keys::Coins, reward);
    toast(fmt::format("Your Reward Successfully added of Coins :{} / {}", reward, coins), true);
    return;
  }
  testNotice("Reward added successfully of Revide player from :" + CallBackName, true);
}

/*
 * Sets the two reward flags by hand, calls the combined reward callback with 50 coins and the
 * label Level, and compares toasts, stored coins and flags with a table. Each row runs in a world
 * of its own, so no flag or coin carries over. The toast list is compared whole, so a missing,
 * extra or reordered toast fails the row.
 */
#include <gtest/gtest.h>

#include "ads/ads_world.h"
#include "profile/keys.h"

using testing_support::AdsWorld;

namespace {

TEST(BothNetworksRewardCallback, TellsWhichRewardItAddedAndPaysCoinsOnlyForARewardedVideo) {
  struct Case {
    const char* name;
    bool doubleCoin;
    bool rewardvideo;
    bool testMode;
    std::vector<AdsWorld::Toast> toasts;
    int coins;  // "Coins" afterwards; it held 20
  };
  const std::vector<Case> cases{
      {"double coin",
       true,
       true,
       true,
       {{"both reward  :True / True", true}, {"Reward successfully added of DoubleCoin :Level", true}},
       20},
      {"rewarded video",
       false,
       true,
       true,
       {{"both reward  :False / True", true}, {"Your Reward Successfully added of Coins :50 / 70", true}},
       70},
      {"rewarded video, test mode off",
       false,
       true,
       false,
       {{"Your Reward Successfully added of Coins :50 / 70", true}},
       70},
      {"neither",
       false,
       false,
       true,
       {{"both reward  :False / False", true},
        {"Reward added successfully of Revide player from :Level", true}},
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld w(/*android=*/true);
    PelionVantorAds& ads = w.start([&](PelionVantorAds& a) { a.useToastTestMode = c.testMode; });
    w.world.runFor(0.2);
    // Written after the start, so 20 is the balance the callback meets: 20 + 50 = 70 gives the
    // toast's "50 / 70".
    w.world.prefs().setInt(profile::keys::Coins, 20);
    ads.DoubleCoin = c.doubleCoin;
    ads.rewardvideo = c.rewardvideo;
    w.mark();
    ads.CallPelion_Vantor_BothRewadCallBack(50, "Level");
    EXPECT_EQ(w.toasts(), c.toasts);
    EXPECT_EQ(w.count("Rewarded"), 1u);
    EXPECT_EQ(w.world.prefs().getInt(profile::keys::Coins, 0), c.coins);
    // Reading back the default of -1 shows that the payment leaves TotalCoins unwritten.
    EXPECT_EQ(w.world.prefs().getInt(profile::keys::TotalCoins, -1), -1);
    // The flag that decided is cleared; the other stays.
    EXPECT_FALSE(ads.DoubleCoin);
    // True just for the first row: with both flags set DoubleCoin decides, and rewardvideo stays
    // set.
    EXPECT_EQ(ads.rewardvideo, c.doubleCoin && c.rewardvideo);
  }
}

}  // namespace

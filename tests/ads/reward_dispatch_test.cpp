#include "ads/reward_dispatch.h"
#include "menus/weapon_shop_scene.h"

namespace {

using menu_testing::MenuScreens;

// Completed videos in the menu screens' scene or in a level, through the simulated networks.
class RewardDispatchTest : public MenuScreens {
 protected:
  void openShop() {
    openScene();
    run("activate Canvas/ShopPanel 1");
    adsReady();
  }
  void startLevel(bool city) {
    run("net online");
    city ? loadCity(0) : loadDesert(0);
    run("move 900 900");
    run("wait 2");
  }
  // A video of the level's offer `index` (1 health pack, 2 bullets, 3 rockets), shown and watched.
  void levelVideo(int index) {
    run(std::string("call ") + (number("get int mode") == 1 ? "GamePlayController" : "GamePlay_Desert") +
        " WatchAVideo " + std::to_string(index));
    watch();
  }
  // A video that no screen registered a reward for.
  void anyVideo() {
    run("call PelionVantorAds CallVantor_Pelion_RewardeVideo");
    watch();
  }
  size_t dispatches() {
    return logCount("reward dispatch after a Pelion video") +
           logCount("reward dispatch after a Vantor video");
  }
};

TEST_F(RewardDispatchTest, AShopVideoGrantsItsPackAndLeavesALevelRewardForTheLevel) {
  set("AdsCallID", 2);
  openShop();
  run("tap Canvas/ShopPanel/BulletsTab/Pack1/WatchButton");
  watch();
  EXPECT_EQ(stored("TotalBullets"), 250);
  EXPECT_EQ(stored("Bullet"), 0);
  // No level is running: its reward waits, and nothing of it is stored yet.
  EXPECT_EQ(stored("AdsCallID"), 2);
  EXPECT_EQ(logCount("reward dispatch: a level reward waits, no GamePlay_Desert in the running scene"), 1u);
}

TEST_F(RewardDispatchTest, ASkippedVideoLeavesItsPackPendingForTheNextCompletedOne) {
  openShop();
  run("ad vantor viewer skip");
  run("tap Canvas/ShopPanel/BulletsTab/Pack2/WatchButton");
  watch();
  EXPECT_EQ(stored("Bullet"), 1);
  EXPECT_EQ(stored("B_video2"), -1);
  run("ad vantor viewer finish");
  run("tap Canvas/ShopPanel/RocketsTabButton");
  run("tap Canvas/ShopPanel/RocketsTab/Pack1/WatchButton");
  watch();
  EXPECT_EQ(dispatches(), 1u);
  EXPECT_EQ(stored("B_video2"), 1);
  EXPECT_EQ(stored("Bullet"), 0);
  EXPECT_EQ(stored("TotalRockets"), 5 + 3);
  EXPECT_EQ(stored("Rocket"), 0);
  // The rocket pack ran last: its text is the one shown.
  EXPECT_EQ(text("Canvas/ShopPanel/ConformPurchase/Text"), "You Have Purchased 3 Rockets");
}

TEST_F(RewardDispatchTest, LevelRewardsGoToTheControllerOfTheMapBeingPlayed) {
  struct Case {
    bool city;
    int id;
    const char* key;
    int stored;
    const char* popup;  // after a Vantor video; "" for none
  };
  const Case cases[] = {
      {false, 1, "HealthPack", 1, ""},
      {true, 1, "HealthPack", 1, ""},
      {true, 2, "TotalBullets", 400, "Bullets Added"},
      // The stored total was never written: the reward adds to the 5 rockets the level started with.
      {false, 3, "TotalRockets", 5 + kVideoRockets, "Rockets Added"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.city ? "city" : "desert") << " id " << c.id);
    restart();
    startLevel(c.city);
    const int entry = c.id == 3 ? LevelController::kRocketEntry : LevelController::kBulletEntry;
    const int live = store(entry);
    levelVideo(c.id);
    EXPECT_EQ(stored(c.key), c.stored);
    EXPECT_EQ(stored("AdsCallID"), -1);
    if (c.id == 1) {
      EXPECT_EQ(run("text Canvas/HealthPacks"), "1");
    } else {
      EXPECT_EQ(store(entry) - live, c.id == 2 ? kVideoBullets : kVideoRockets);
      EXPECT_EQ(run("text Canvas/RewardPopup/Description"), c.popup);
    }
  }
}

TEST_F(RewardDispatchTest, APelionVideoShowsNoPopupAndASecondRunForItGrantsNothing) {
  run("ad vantor fill 0");
  startLevel(true);
  run("call PelionVantorAds InitializePelion");  // the rewarded handlers are added a second time
  run("step 1");
  levelVideo(2);
  EXPECT_EQ(logCount("reward dispatch after a Pelion video"), 2u);
  EXPECT_EQ(stored("TotalBullets"), 400);
  EXPECT_FALSE(active("Canvas/RewardPopup"));
}

TEST_F(RewardDispatchTest, AGunVideoLeftPendingWaitsForTheWeaponScreen) {
  set("weapon", 1);
  set("gunVideoIndex", 1);
  startLevel(true);
  levelVideo(2);
  EXPECT_EQ(stored("TotalBullets"), 400);
  EXPECT_EQ(stored("weapon"), 1);
  EXPECT_EQ(logCount("reward dispatch: a gun video waits, no weapon screen in the running scene"), 1u);
  // On the weapon screen the next completed video pays it, for the gun it was asked for.
  restart();
  set("weapon", 1);
  set("gunVideoIndex", 1);
  openScene();
  run("activate Canvas/WeaponPanel 1");
  adsReady();
  run("call WeaponSlection ShowGun 2");
  anyVideo();
  EXPECT_EQ(stored("weapon"), 0);
  EXPECT_EQ(stored("Video1"), 1);
  EXPECT_EQ(stored("gun2"), -1);
}

TEST_F(RewardDispatchTest, NothingPendingOrAFinishedInterstitialGrantsNothing) {
  startLevel(true);
  // "AdsCallID" never written: the video grants no level reward.
  anyVideo();
  EXPECT_EQ(dispatches(), 1u);
  EXPECT_EQ(stored("AdsCallID"), -1);
  EXPECT_EQ(run("text Canvas/HealthPacks"), "0");
  EXPECT_EQ(stored("TotalBullets"), 200);
  // A finished Vantor video on another placement is no rewarded video.
  set("AdsCallID", 1);
  run("call PelionVantorAds VantorInterstitial");
  watch();
  EXPECT_EQ(stored("AdsCallID"), 1);
  EXPECT_EQ(stored("HealthPack"), -1);
}

TEST_F(RewardDispatchTest, ADamagedRewardIdIsLoggedAndCleared) {
  startLevel(true);
  set("HealthPack", 0);
  set("weapon", 0);
  levelVideo(1);
  set("AdsCallID", 9);
  const size_t errors = errorCount();
  run("call GamePlayController WatchAVideo 9");
  watch();
  EXPECT_EQ(errorCount(), errors + 1);
  EXPECT_EQ(stored("AdsCallID"), -1);
  EXPECT_EQ(stored("HealthPack"), 1);
}

}  // namespace

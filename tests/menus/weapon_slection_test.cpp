#include <limits>

#include "menus/weapon_shop_scene.h"

namespace {

using menu_testing::MenuScreens;

class WeaponScreen : public MenuScreens {
 protected:
  void open(std::vector<content::GunInfo> guns = menu_testing::testGuns()) {
    openScene(std::move(guns));
    run("activate Canvas/WeaponPanel 1");
  }
  void show(int gun) { run("call WeaponSlection ShowGun " + std::to_string(gun)); }
  std::string panel(const std::string& child) { return "Canvas/WeaponPanel/" + child; }
  // Buy, video and lock shown for a gun not owned; select alone for an owned one.
  void expectOwnedButtons(bool owned) {
    EXPECT_EQ(active(panel("BuyButton")), !owned);
    EXPECT_EQ(active(panel("WatchVideoButton")), !owned);
    EXPECT_EQ(active(panel("Lock")), !owned);
    EXPECT_EQ(active(panel("SelectButton")), owned);
  }
  std::string watched() { return text(panel("VideosWatched")); }
  std::string needed() { return text(panel("VideosNeeded")); }
  void watchFor(int gun) {
    show(gun);
    run("tap " + panel("WatchVideoButton"));
    watch();
  }
};

TEST_F(WeaponScreen, AFreshProfileShowsTheBalanceItCanSpendAndOwnsTheFirstGun) {
  open();
  EXPECT_EQ(stored("gun0"), 1);
  EXPECT_EQ(text(panel("Coins")), "0");
  EXPECT_EQ(text(panel("Bullets")), "200");
  EXPECT_EQ(text(panel("HealthPacks")), "0");
  EXPECT_EQ(run("field WeaponSlection.GunIndex"), "0");
  expectOwnedButtons(true);

  run("tap " + panel("Gun_vUzi"));
  expectOwnedButtons(false);
  run("tap " + panel("BuyButton"));
  EXPECT_TRUE(active(panel("NotEnoughCash")));
  EXPECT_EQ(stored("TotalCoins"), -1);
  EXPECT_EQ(stored("gun1"), -1);
  run("tap " + panel("NotEnoughCash/CloseButton"));
  EXPECT_FALSE(active(panel("NotEnoughCash")));
}

TEST_F(WeaponScreen, ACoinPurchaseTakesThePriceOrRefusesWithoutChangingAnything) {
  struct Case {
    const char* name;
    int coins;  // -1: never stored
    int price;
    bool bought;
    int coinsAfter;
  };
  const Case cases[] = {
      {"a free gun on a fresh profile", -1, 0, true, 0},
      {"the whole balance", 300, 300, true, 0},
      {"one coin short", 299, 300, false, 299},
      {"change left", 1000, 300, true, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    auto guns = menu_testing::testGuns();
    guns[1].price = c.price;
    if (c.coins >= 0) set("TotalCoins", c.coins);
    open(guns);
    run("tap " + panel("Gun_vUzi"));
    const int clicks = this->clicks();
    run("tap " + panel("BuyButton"));
    EXPECT_EQ(this->clicks(), clicks + 1);
    EXPECT_EQ(stored("gun1"), c.bought ? 1 : -1);
    EXPECT_EQ(stored("TotalCoins"), c.coinsAfter);
    EXPECT_EQ(active(panel("NotEnoughCash")), !c.bought);
    expectOwnedButtons(c.bought);
    EXPECT_EQ(text(panel("Coins")), std::to_string(c.bought ? c.coinsAfter : std::max(c.coins, 0)));
    // Another gun not owned shows its offers again.
    run("tap " + panel("Gun_vAK47"));
    expectOwnedButtons(false);
  }
}

TEST_F(WeaponScreen, AShownGunHasItsModelFrameBarsAndVideoCounts) {
  set("Video1", 2);
  open();
  show(1);
  EXPECT_TRUE(active(panel("Model_vUzi")));
  EXPECT_FALSE(active(panel("Model_vPistol")));
  EXPECT_FALSE(active(panel("Model_vAK47")));
  EXPECT_TRUE(active(panel("Gun_vUzi/Highlight")));
  EXPECT_FALSE(active(panel("Gun_vPistol/Highlight")));
  EXPECT_FLOAT_EQ(one<WeaponSlection>().rangeFiller->fillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(one<WeaponSlection>().damageFiller->fillAmount(), 0.6f);
  EXPECT_EQ(watched(), "2");
  EXPECT_EQ(needed(), "3");
  // A gun the buttons do not have is refused with an error line and changes nothing.
  const size_t errors = errorCount();
  show(7);
  EXPECT_EQ(errorCount(), errors + 1);
  EXPECT_EQ(run("field WeaponSlection.GunIndex"), "1");
}

TEST_F(WeaponScreen, VideosEarnAGunAtItsVideoPrice) {
  open();
  adsReady();
  // Three videos: the count shows 1 and 2, the third makes the gun owned with the count left at 2.
  watchFor(1);
  EXPECT_EQ(watched(), "1");
  EXPECT_EQ(needed(), "3");
  expectOwnedButtons(false);
  watchFor(1);
  EXPECT_EQ(watched(), "2");
  EXPECT_EQ(stored("weapon"), 0);
  watchFor(1);
  EXPECT_EQ(stored("gun1"), 1);
  EXPECT_EQ(stored("Video1"), 2);
  EXPECT_EQ(watched(), "2");
  expectOwnedButtons(true);
  // One video: owned at once, its count never stored.
  watchFor(2);
  EXPECT_EQ(stored("gun2"), 1);
  EXPECT_EQ(stored("Video2"), -1);
  expectOwnedButtons(true);
}

TEST_F(WeaponScreen, AVideoCountsForTheGunItWasAskedForNotTheGunShownAtItsEnd) {
  open();
  adsReady();
  show(1);
  run("tap " + panel("WatchVideoButton"));
  EXPECT_EQ(stored("gunVideoIndex"), 1);
  show(2);  // the AK-47, earned by a single video, is on screen when the Uzi's video ends
  watch();
  EXPECT_EQ(stored("Video1"), 1);
  EXPECT_EQ(stored("gun1"), -1);
  EXPECT_EQ(stored("gun2"), -1);
  expectOwnedButtons(false);
  EXPECT_EQ(watched(), "0");  // the labels still show the AK-47's count
  EXPECT_EQ(needed(), "1");
}

TEST_F(WeaponScreen, AVideoForAGunBoughtMeanwhileEarnsNothing) {
  set("TotalCoins", 300);
  open();
  adsReady();
  show(1);
  run("tap " + panel("WatchVideoButton"));
  run("tap " + panel("BuyButton"));
  watch();
  EXPECT_EQ(stored("gun1"), 1);
  EXPECT_EQ(stored("Video1"), -1);
  EXPECT_EQ(stored("weapon"), 0);
}

TEST_F(WeaponScreen, ARefusedVideoRequestRegistersNothing) {
  open();
  adsReady();
  show(1);
  run("net offline");
  run("tap " + panel("WatchVideoButton"));
  EXPECT_EQ(stored("weapon"), -1);
  EXPECT_EQ(stored("gunVideoIndex"), -1);
  // Online, but neither network has a video: nothing is shown, nothing registered.
  restart();
  run("ad vantor fill 0");
  run("ad pelion fill 0");
  open();
  adsReady();
  show(1);
  run("tap " + panel("WatchVideoButton"));
  EXPECT_EQ(stored("weapon"), -1);
  watch();
  EXPECT_EQ(stored("Video1"), -1);
}

TEST_F(WeaponScreen, ADamagedRequestedGunCountsTheVideoForTheGunShown) {
  open();
  show(1);
  set("gunVideoIndex", 42);
  const size_t errors = errorCount();
  run("call WeaponSlection OnVideoComplete");
  EXPECT_GE(errorCount(), errors + 1);
  EXPECT_EQ(stored("Video1"), 1);
  EXPECT_EQ(watched(), "1");
}

TEST_F(WeaponScreen, ADamagedVideoCountIsReadAsTheNearestCountAVideoCanReach) {
  struct Case {
    int stored;
    bool damaged;       // an error line names it
    const char* shown;  // before the video
    int after;          // "Video1" after one video; -1: the gun is owned instead
  };
  const Case cases[] = {{-50, true, "0", 1},
                        {std::numeric_limits<int32_t>::min(), true, "0", 1},
                        // Beyond the gun's video price: the next video earns it, with no count wrapping.
                        {std::numeric_limits<int32_t>::max(), false, "2147483647", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    restart();
    set("Video1", c.stored);
    open();
    const size_t errors = errorCount();
    show(1);
    EXPECT_EQ(errorCount() > errors, c.damaged);
    EXPECT_EQ(watched(), c.shown);
    set("gunVideoIndex", 1);
    run("call WeaponSlection OnVideoComplete");
    EXPECT_EQ(stored("gun1"), c.after < 0 ? 1 : -1);
    if (c.after >= 0) {
      EXPECT_EQ(stored("Video1"), c.after);
    }
  }
}

TEST_F(WeaponScreen, SelectingStoresTheGunALevelEquips) {
  set("gun2", 1);
  open();
  show(2);
  run("tap " + panel("SelectButton"));
  EXPECT_EQ(stored("CurrentGun"), 2);
}

}  // namespace

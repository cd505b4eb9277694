/*
 * Opens the menu's shop panel and buys packs with coins or by watching videos, then compares the
 * labels with the stored integers behind them. A video pack keeps a stored counter that grows with
 * each video until the pack is granted and the counter returns to 0. Other tests store damaged
 * counters or pack ids, or cut the network, to check that the shop falls back to a defined result.
 * Packs are numbered from 1 in object names and from 0 in the ids passed to the shop.
 */
#include <limits>

#include "menus/weapon_shop_scene.h"

namespace {

using menu_testing::MenuScreens;

class ShopScreen : public MenuScreens {
 protected:
  // The scene has to exist before its panel can be shown. Values placed in storage beforehand are
  // what the panel displays.
  void open() {
    openScene();
    run("activate Canvas/ShopPanel 1");
  }
  std::string panel(const std::string& child) { return "Canvas/ShopPanel/" + child; }
  std::string confirmation() { return text(panel("ConformPurchase/Text")); }
  // Shows the family's tab, as its tab button does.
  void tab(const std::string& family) { run("tap " + panel(family + "TabButton")); }
  // The tab comes first because the pack's button sits on it and cannot be tapped while another
  // tab is showing.
  void watchFor(const std::string& family, int pack) {
    tab(family);
    run("tap " + panel(family + "Tab/Pack" + std::to_string(pack) + "/WatchButton"));
    watch();
  }
};

TEST_F(ShopScreen, AFreshProfileShowsTheReaderDefaultsOnTheFirstTab) {
  openScene();
  // Counted after the scene opened, so the difference of one belongs to showing the panel alone.
  const int clicks = this->clicks();
  run("activate Canvas/ShopPanel 1");
  EXPECT_EQ(this->clicks(), clicks + 1);
  // Nothing is stored yet: 200 bullets and 5 rockets are what the shop assumes for a missing
  // value.
  EXPECT_EQ(text(panel("Bullets")), "200");
  EXPECT_EQ(text(panel("Rockets")), "5");
  EXPECT_EQ(text(panel("HealthPacks")), "0");
  EXPECT_EQ(text(panel("Coins")), "0");
  EXPECT_TRUE(active(panel("BulletsTab")));
  EXPECT_FALSE(active(panel("RocketsTab")));
  EXPECT_FALSE(active(panel("HealthPacksTab")));
  run("tap " + panel("RocketsTabButton"));
  EXPECT_FALSE(active(panel("BulletsTab")));
  EXPECT_TRUE(active(panel("RocketsTab")));
  EXPECT_EQ(text(panel("RocketsTab/Pack2/VideosWatched")), "0");
  EXPECT_EQ(text(panel("RocketsTab/Pack2/VideosNeeded")), "2");
  EXPECT_EQ(text(panel("HealthPacksTab/Pack3/VideosNeeded")), "3");
}

TEST_F(ShopScreen, ACoinPurchaseAddsThePackToWhatTheFamilyReadsForAdding) {
  struct Case {
    const char* button;
    int coins;
    const char* total;
    int totalAfter;  // -1: unchanged (never stored)
    int coinsAfter;
    const char* label;
    const char* text;  // "" when refused
  };
  // The second row pays 1000 - 700 = 300 coins and ends with 200 + 150 = 350 bullets. The last row
  // is refused, so its 599 coins stay and no total is written.
  const Case cases[] = {
      // A fresh profile's 5 rockets, which the label showed, and the pack's 3.
      {"Rockets/Pack1", 200, "TotalRockets", 8, 0, "Rockets", "You Have Purchased 3 Rockets"},
      // Bullets add to the 200 that the label shows.
      {"Bullets/Pack2", 1000, "TotalBullets", 350, 700, "Bullets", "You Have Purchased 150 Bullets"},
      {"HealthPacks/Pack3", 800, "HealthPack", 6, 0, "HealthPacks", "You Have Purchased 6 HealthPack"},
      {"Bullets/Pack3", 599, "TotalBullets", -1, 599, "Bullets", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Clears what the previous case stored, so the totals start again from the defaults.
    restart();
    set("TotalCoins", c.coins);
    open();
    const std::string button(c.button);
    // "Rockets/Pack1" splits at the slash into the family, which names the tab, and "/Pack1",
    // which gives the path RocketsTab/Pack1/BuyButton.
    const std::string family = button.substr(0, button.find('/'));
    tab(family);
    const int clicks = this->clicks();
    run("tap " + panel(family + "Tab" + button.substr(button.find('/'))) + "/BuyButton");
    EXPECT_EQ(this->clicks(), clicks + 1);
    const bool bought = *c.text != '\0';
    // -1 stands for a value never stored, so a refusal must not even write the default 200.
    EXPECT_EQ(stored(c.total), c.totalAfter);
    EXPECT_EQ(stored("TotalCoins"), c.coinsAfter);
    EXPECT_EQ(text(panel("Coins")), std::to_string(c.coinsAfter));
    EXPECT_EQ(active(panel("NotEnoughCash")), !bought);
    // Exactly one of the two messages may show, whichever way the purchase went.
    EXPECT_EQ(active(panel("ConformPurchase")), bought);
    if (bought) {
      EXPECT_EQ(confirmation(), c.text);
      EXPECT_EQ(text(panel(c.label)), std::to_string(c.totalAfter));
    }
  }
}

TEST_F(ShopScreen, AThreeVideoPackCountsAcrossALeaveAndReturn) {
  open();
  adsReady();
  watchFor("Bullets", 3);
  EXPECT_EQ(confirmation(), "Watch 2 More Video To Get Bullets");
  EXPECT_EQ(stored("B_video3"), 1);
  EXPECT_EQ(stored("Bullet"), 0);
  // Pack 3 is id 2 when counted from 0.
  EXPECT_EQ(stored("BulletPackID"), 2);
  // Hiding and showing the panel makes it display the counter from storage, so the one video
  // already watched has to survive.
  run("activate Canvas/ShopPanel 0");
  run("activate Canvas/ShopPanel 1");
  EXPECT_EQ(text(panel("BulletsTab/Pack3/VideosWatched")), "1");
  EXPECT_EQ(text(panel("BulletsTab/Pack3/VideosNeeded")), "3");
  watchFor("Bullets", 3);
  EXPECT_EQ(confirmation(), "Watch 1 More Video To Get Bullets");
  watchFor("Bullets", 3);
  EXPECT_EQ(confirmation(), "You Have Purchased 400 Bullets");
  // Granting the pack resets its counter, so the next purchase needs all three videos again. The
  // total is the default 200 plus 400.
  EXPECT_EQ(stored("B_video3"), 0);
  EXPECT_EQ(stored("TotalBullets"), 600);
  EXPECT_EQ(text(panel("Bullets")), "600");
  EXPECT_EQ(text(panel("BulletsTab/Pack3/VideosWatched")), "0");
}

TEST_F(ShopScreen, EveryVideoEarnsPackOneAndTheHealthProgressNamesHealthPacks) {
  open();
  adsReady();
  watchFor("HealthPacks", 1);
  watchFor("HealthPacks", 1);
  // Pack one needs a single video, so two videos give two packs and the counter is back at 0 after
  // both.
  EXPECT_EQ(stored("HealthPack"), 2);
  EXPECT_EQ(stored("H_video1"), 0);
  EXPECT_EQ(confirmation(), "You Have Purchased 1 HealthPack");
  watchFor("HealthPacks", 2);
  EXPECT_EQ(confirmation(), "Watch 1 More Video To Get Health Packs");
  watchFor("Rockets", 2);
  EXPECT_EQ(confirmation(), "Watch 1 More Video To Get Rockets");
  watchFor("Rockets", 2);
  // Added to the 5 rockets that the label showed before.
  EXPECT_EQ(stored("TotalRockets"), 5 + 8);
  EXPECT_EQ(text(panel("Rockets")), "13");
}

TEST_F(ShopScreen, ARefusedVideoRequestRegistersNothing) {
  open();
  adsReady();
  // Cut after the ads were ready, so the request is refused when the button is tapped.
  run("net offline");
  tab("Rockets");
  run("tap " + panel("RocketsTab/Pack2/WatchButton"));
  EXPECT_EQ(stored("Rocket"), -1);
  EXPECT_EQ(stored("RocketPackID"), -1);
  run("net online");
  watchFor("Bullets", 1);
  // The next video belongs to another family. Had the refused request left a trace, this video
  // could have counted for rockets; instead it gives 200 + 50 = 250 bullets.
  EXPECT_EQ(stored("R_video2"), -1);
  EXPECT_EQ(stored("TotalBullets"), 250);
}

TEST_F(ShopScreen, ADamagedVideoCounterIsReadAsTheNearestCountAVideoCanReach) {
  struct Case {
    int stored;
    bool damaged;  // an error line names it
    const char* shown;
    const char* text;  // after one video for pack 3, which needs three
  };
  // Negative counters count as 0, so one video makes 1 and leaves 2 to watch. The largest value is
  // shown as stored, and adding 1 to it would overflow, so the pack must be granted without that
  // sum.
  const Case cases[] = {
      {-1000, true, "0", "Watch 2 More Video To Get Bullets"},
      {std::numeric_limits<int32_t>::min(), true, "0", "Watch 2 More Video To Get Bullets"},
      // Beyond the count a pack needs: the next video grants it, with no count wrapping round.
      {std::numeric_limits<int32_t>::max(), false, "2147483647", "You Have Purchased 400 Bullets"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    restart();
    set("B_video3", c.stored);
    const size_t errors = errorCount();
    open();
    // Compared in both directions: a damaged counter must log an error, and the large one must
    // not.
    EXPECT_EQ(errorCount() > errors, c.damaged);
    EXPECT_EQ(text(panel("BulletsTab/Pack3/VideosWatched")), c.shown);
    // Reports the finished video directly, with id 2 for pack 3, so no ad has to play.
    run("call Shop OnPurchasedBullets_VideoComplete 2");
    EXPECT_EQ(confirmation(), c.text);
  }
}

TEST_F(ShopScreen, ADamagedPackIdEarnsPackOne) {
  open();
  set("Rocket", 1);
  set("RocketPackID", 9);
  const size_t errors = errorCount();
  // Valid ids run from 0 to 2. For 9 the shop logs an error and grants pack one, 3 rockets on top
  // of the default 5.
  run("call Shop OnPurchasedRockets_VideoComplete 9");
  EXPECT_GE(errorCount(), errors + 1);
  EXPECT_EQ(stored("TotalRockets"), 5 + 3);
  EXPECT_EQ(confirmation(), "You Have Purchased 3 Rockets");
  // A pack id a button cannot pass asks for no video.
  run("call Shop SHowRewardedeAd_PurchasedBullets 3");
  EXPECT_EQ(stored("Bullet"), -1);
}

}  // namespace

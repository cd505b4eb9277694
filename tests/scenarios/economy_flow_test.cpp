#include "content/level_data.h"
#include "content/shop_data.h"
#include "level/level_scenario.h"

namespace {

// The game's own data, as a player meets it.
class EconomyFlow : public level_testing::LevelScenario {
 protected:
  const content::LevelData levels = content::loadLevelData(GRAVEFIRE_CONTENT_DIR);
  const content::ShopData shop = content::loadShopData(GRAVEFIRE_CONTENT_DIR);

  std::string text(const std::string& path) { return run("text " + path); }
  bool active(const std::string& path) { return run("active " + path) == "1"; }
  int stored(const std::string& key, int def = -1) {
    return number("get int " + key + " " + std::to_string(def));
  }
  void set(const std::string& key, int value) { run("set int " + key + " " + std::to_string(value)); }
  // From the first scene into the main menu's hub, as the game starts: the notice accepted, the tap into
  // the menu, the first run's name and avatar applied and the greeting over.
  void startGame() {
    run("net online");
    run("load 0");
    if (active("Canvas/PrivacyPanel")) run("tap Canvas/PrivacyPanel/AcceptButton");
    run("wait 1");
    run("tap Canvas/TapButton");
    run("step 2");
    ASSERT_EQ(run("scene"), "MainMenu 4");
    if (active("Canvas/AvatarPanel")) {
      run("tap Canvas/AvatarPanel/ApplyButton");
      run("wait 2.1");
    }
    ASSERT_TRUE(active("Canvas/MainPanel"));
  }
  std::string header(const std::string& part) { return text("Canvas/Header/" + part); }
  // The header shows what the profile holds.
  void expectHeader() {
    EXPECT_EQ(header("Coins"), std::to_string(stored("TotalCoins", 0)));
    EXPECT_EQ(header("Bullets"), std::to_string(stored("TotalBullets", 200)));
    EXPECT_EQ(header("HealthPacks"), std::to_string(stored("HealthPack", 0)));
  }
  // A video on screen is watched to its end and its reward dispatched.
  void watch() { run("wait 6"); }
};

// A player with savings buys a gun in the menu, takes it into the first city level, wins it and doubles
// the reward with a video; every coin lands where the screens said it would.
TEST_F(EconomyFlow, AGunBoughtInTheMenuWinsALevelWhoseRewardIsDoubledByAVideo) {
  ASSERT_GE(levels.guns.size(), 2u);
  const content::GunInfo& gun = levels.guns[1];
  const int savings = gun.price + 150;
  set("TotalCoins", savings);
  startGame();
  EXPECT_EQ(header("Coins"), std::to_string(savings));

  run("tap Canvas/MainPanel/WeaponsButton");
  ASSERT_TRUE(active("Canvas/WeaponPanel"));
  EXPECT_EQ(text("Canvas/WeaponPanel/Coins"), std::to_string(savings));
  run("tap Canvas/WeaponPanel/Gun_" + gun.name);
  EXPECT_TRUE(active("Canvas/WeaponPanel/Lock"));
  run("tap Canvas/WeaponPanel/BuyButton");
  EXPECT_EQ(stored("TotalCoins"), 150);
  EXPECT_EQ(stored("gun1"), 1);
  EXPECT_EQ(text("Canvas/WeaponPanel/Coins"), "150");
  expectHeader();
  // Selecting leads on to the choice of map.
  run("tap Canvas/WeaponPanel/SelectButton");
  EXPECT_EQ(stored("CurrentGun"), 1);
  EXPECT_TRUE(active("Canvas/MapPanel"));

  run("tap Canvas/MapPanel/CityButton");
  run("tap Canvas/CityLevelsPanel/Levels/Level_0");
  run("tap Canvas/CityLevelsPanel/Details/FightButton");
  run("wait 2");
  ASSERT_EQ(run("scene"), "CityLevel 2");
  run("move 900 900");
  run("wait 1.1");
  EXPECT_EQ(held().object().name(), gun.name);
  EXPECT_EQ(text("Canvas/Coins"), "150");

  const content::LevelInfo& level = levels.city[0];
  const int zombies = stored("totalZombies");
  headShotZombies(zombies);
  run("move 900 900");
  // Each bullet kill paid 200 during play, a second after the death.
  run("wait 1.1");
  const int afterKills = 150 + 200 * zombies;
  EXPECT_EQ(stored("TotalCoins"), afterKills);
  run("wait 4");
  ASSERT_TRUE(active("Canvas/CompletePanel"));

  // The screen counts the mission reward and 200 for each zombie of the level, then pays the total.
  const int total = level.missionReward + 200 * zombies;
  for (int frame = 0; frame < 3600 && !active("Canvas/CompletePanel/NextButton"); ++frame) run("step 1");
  EXPECT_EQ(text("Canvas/CompletePanel/MissionReward"), std::to_string(level.missionReward));
  EXPECT_EQ(text("Canvas/CompletePanel/TotalReward"), std::to_string(total));
  EXPECT_EQ(stored("TotalCoins"), afterKills + total);

  run("tap Canvas/CompletePanel/DoubleRewardButton");
  EXPECT_EQ(stored("AdsCallID"), 4);
  watch();
  EXPECT_EQ(stored("AdsCallID"), -1);
  const int coins = afterKills + 3 * total;
  EXPECT_EQ(stored("TotalCoins"), coins);
  for (int frame = 0; frame < 3600 && text("Canvas/CompletePanel/TotalReward") != std::to_string(2 * total);
       ++frame)
    run("step 1");
  EXPECT_EQ(text("Canvas/RewardPopup/Description"), std::to_string(2 * total) + " Coins Added");

  // Back in the menu the header and the weapon screen show the balance the player can spend.
  run("tap Canvas/CompletePanel/MenuButton");
  run("wait 1");
  run("tap Canvas/TapButton");
  run("step 2");
  ASSERT_EQ(run("scene"), "MainMenu 4");
  EXPECT_EQ(header("Coins"), std::to_string(coins));
  run("tap Canvas/MainPanel/WeaponsButton");
  EXPECT_EQ(text("Canvas/WeaponPanel/Coins"), std::to_string(coins));
  // The gun bought stays owned and selected.
  run("tap Canvas/WeaponPanel/Gun_" + gun.name);
  EXPECT_TRUE(active("Canvas/WeaponPanel/SelectButton"));
  EXPECT_FALSE(active("Canvas/WeaponPanel/Lock"));
}

// The menu's header shows the coins, bullets and health packs after every purchase and pack video of the
// weapon screen and the shop, whichever family was bought.
TEST_F(EconomyFlow, TheMenusHeaderFollowsEveryPurchaseAndPackVideo) {
  set("TotalCoins", 100'000);
  set("gun1", 0);
  startGame();
  run("wait 1.5");  // the ad networks have started
  run("tap Canvas/MainPanel/WeaponsButton");
  run("tap Canvas/WeaponPanel/Gun_" + levels.guns[1].name);
  run("tap Canvas/WeaponPanel/BuyButton");
  ASSERT_EQ(stored("gun1"), 1);
  expectHeader();
  run("tap Canvas/WeaponPanel/BackButton");
  run("tap Canvas/MainPanel/ShopButton");
  ASSERT_TRUE(active("Canvas/ShopPanel"));
  for (const char* family : {"Bullets", "Rockets", "HealthPacks"}) {
    SCOPED_TRACE(family);
    const std::string tab = std::string("Canvas/ShopPanel/") + family + "Tab";
    run(std::string("tap Canvas/ShopPanel/") + family + "TabButton");
    const int coins = stored("TotalCoins");
    run("tap " + tab + "/Pack2/BuyButton");
    EXPECT_LT(stored("TotalCoins"), coins);
    expectHeader();
    run("tap Canvas/ShopPanel/ConformPurchase/CloseButton");
    run("tap " + tab + "/Pack1/WatchButton");
    watch();
    expectHeader();
    run("tap Canvas/ShopPanel/ConformPurchase/CloseButton");
  }
  EXPECT_EQ(stored("HealthPack"), shop.healthPacks[1].size + shop.healthPacks[0].size);
}

// A selected gun is equipped only while the player owns it: a damaged or hand-edited profile starts the
// level with the first gun and says why.
TEST_F(EconomyFlow, ALevelEquipsTheSelectedGunOnlyWhenItIsOwned) {
  struct Case {
    const char* name;
    int gun;
    bool owned;
    const char* held;
    size_t errors;
  };
  const Case cases[] = {
      {"owned", 2, true, "vAK47", 0},
      {"never bought", 2, false, "vPistol", 1},
      {"past the last gun", 77, true, "vPistol", 1},
      {"negative", -1, false, "vPistol", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    if (c.owned) set("gun" + std::to_string(c.gun), 1);
    set("CurrentGun", c.gun);
    const size_t errors = errorCount();
    loadCity();
    run("wait 1.1");
    EXPECT_EQ(held().object().name(), c.held);
    EXPECT_EQ(errorCount(), errors + c.errors);
  }
}

}  // namespace

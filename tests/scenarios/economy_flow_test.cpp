#include "content/level_data.h"
#include "menus/game_complete.h"
#include "menus/weapon_shop_scene.h"

namespace {

using menu_testing::MenuScreens;

// A player buys a gun, takes it into the first city level, wins it and doubles the reward with a video.
using EconomyFlow = MenuScreens;

TEST_F(EconomyFlow, AGunBoughtInTheMenuWinsALevelWhoseRewardIsDoubledByAVideo) {
  const auto guns = content::loadLevelData(GRAVEFIRE_CONTENT_DIR).guns;
  ASSERT_GE(guns.size(), 2u);
  const int price = guns[1].price;
  set("TotalCoins", price);
  openScene(guns);
  run("activate Canvas/WeaponPanel 1");
  run("tap Canvas/WeaponPanel/Gun_" + guns[1].name);
  run("tap Canvas/WeaponPanel/BuyButton");
  EXPECT_EQ(stored("TotalCoins"), 0);
  EXPECT_EQ(stored("gun1"), 1);
  run("tap Canvas/WeaponPanel/SelectButton");
  EXPECT_EQ(stored("CurrentGun"), 1);

  // The level selection leaves the map and the level; the level equips the gun bought.
  run("set int mode 1");
  run("set int CurrentLevel 0");
  run("load 2");
  run("move 900 900");
  run("wait 1.1");
  EXPECT_EQ(one<shooter::ShooterManager>().currentWeaponName(), guns[1].name);
  headShotZombies(3);
  run("move 900 900");
  // Each bullet kill paid 200 during play, a second after the death.
  run("wait 1.1");
  EXPECT_EQ(stored("TotalCoins"), 600);
  run("wait 4");
  ASSERT_EQ(run("active Canvas/CompletePanel"), "1");

  // The screen counts 500 for the mission and 200 for each of the 3 zombies, then pays the total.
  for (int frame = 0; frame < 3600 && run("active Canvas/CompletePanel/NextButton") != "1"; ++frame)
    run("step 1");
  EXPECT_EQ(text("Canvas/CompletePanel/TotalReward"), "1100");
  EXPECT_EQ(stored("TotalCoins"), 600 + 1100);

  run("tap Canvas/CompletePanel/DoubleRewardButton");
  EXPECT_EQ(stored("AdsCallID"), 4);
  watch();
  EXPECT_EQ(stored("AdsCallID"), -1);
  EXPECT_EQ(stored("TotalCoins"), 600 + 1100 + 2200);
  for (int frame = 0; frame < 3600 && text("Canvas/CompletePanel/TotalReward") != "2200"; ++frame)
    run("step 1");
  EXPECT_EQ(text("Canvas/RewardPopup/Description"), "2200 Coins Added");

  // Back in the menu the weapon screen shows the balance the player can spend.
  run("tap Canvas/CompletePanel/MenuButton");
  run("step 2");
  openScene(guns);
  run("activate Canvas/WeaponPanel 1");
  EXPECT_EQ(text("Canvas/WeaponPanel/Coins"), "3900");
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

#include <optional>

#include "level/level_scenario.h"

namespace {

using level_testing::LevelScenario;

// A fresh profile reads the same in a level as on the menu: sound on, 200 bullets, 5 rockets. The level
// stores its totals only once it has found the held weapon (a second in), so these run before that.
class FreshProfileInALevel : public LevelScenario {
 protected:
  void SetUp() override {
    loadCity();
    run("step 1");
    ASSERT_EQ(number("get int TotalBullets -1"), -1);
  }
  LevelController& level() { return one<GamePlayController>(); }
};

TEST_F(FreshProfileInALevel, TheSoundSwitchTurnsTheSoundOffAtTheFirstPressAndOnAtTheSecond) {
  EXPECT_EQ(world->audio().listenerVolume(), 1.f);
  run("tap Canvas/SoundButton");
  EXPECT_EQ(number("get int Sound"), 0);
  EXPECT_EQ(world->audio().listenerVolume(), 0.f);
  run("tap Canvas/SoundButton");
  EXPECT_EQ(number("get int Sound"), 1);
  EXPECT_EQ(world->audio().listenerVolume(), 1.f);
}

TEST_F(FreshProfileInALevel, ReloadsDrawOnTheStartingBulletsAndRockets) {
  shooter::Weapon& weapon = held();
  EXPECT_TRUE(level().allowAutoReload(weapon));
  EXPECT_EQ(level().refillAmount(weapon, 12), std::nullopt);  // 200 bullets cover a clip
  weapon.ammoKind = LevelController::kRocketEntry;
  EXPECT_EQ(level().refillAmount(weapon, 3), std::nullopt);  // so do 5 rockets
  EXPECT_EQ(level().refillAmount(weapon, 8), std::optional<int>(5));
}

TEST_F(FreshProfileInALevel, APackBoughtAddsToTheStartingStock) {
  run("set int TotalCoins 5000");
  level().PurchasedBullets();
  EXPECT_EQ(number("get int TotalBullets"), 400);
  level().PurchasedRockets();
  EXPECT_EQ(number("get int TotalRockets"), 15);
}

}  // namespace

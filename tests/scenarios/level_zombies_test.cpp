#include <algorithm>
#include <limits>

#include "level/level_scenario.h"
#include "platform/packages/screen_blood.h"

namespace {

using level_testing::LevelScenario;

// City level 0 with the player far off, so that no zombie has moved when a test walks him up to one.
class ZombieHuntTest : public LevelScenario {
 protected:
  void SetUp() override {
    loadCity(0);
    run("move 900 900");
    run("step 3");
    ASSERT_EQ(run("count NPC_Zombie_AI"), "3");
  }

  // Puts the player `dx` along x from the zombie, on the same ground.
  void standBeside(const NPC_Zombie_AI& zombie, float dx) {
    const glm::vec3 at = zombie.transform().position();
    run(fmt::format("move {} {}", engine::formatFloat(at.x + dx), engine::formatFloat(at.z)));
  }
  bool param(const NPC_Zombie_AI& zombie, std::string_view name) { return zombie.animator->getBool(name); }
  std::vector<NPC_Zombie_AI*> zombies() { return world->findObjectsOfType<NPC_Zombie_AI>(); }
  // The zombie standing furthest from the others, so that nobody else reaches the player beside it.
  NPC_Zombie_AI& loner() {
    NPC_Zombie_AI* best = nullptr;
    float bestGap = -1.f;
    for (auto* z : zombies()) {
      float gap = std::numeric_limits<float>::max();
      for (auto* other : zombies()) {
        if (other != z)
          gap = std::min(gap, glm::distance(z->transform().position(), other->transform().position()));
      }
      if (gap > bestGap) {
        best = z;
        bestGap = gap;
      }
    }
    return *best;
  }
};

TEST_F(ZombieHuntTest, AZombieChasesOnlyStrictlyInsideItsRange) {
  NPC_Zombie_AI& zombie = loner();
  const glm::vec3 spawn = zombie.transform().position();
  ASSERT_EQ(zombie.agent->acceleration, 60.f);
  ASSERT_EQ(zombie.agent->speed, zombie.walkSpeed);

  standBeside(zombie, zombie.playerRange);
  run("step 1");
  EXPECT_EQ(zombie.Check_PlayerDistance(), zombie.playerRange);
  EXPECT_FALSE(param(zombie, "walk"));
  EXPECT_FALSE(zombie.agent->hasPath());
  run("step 10");
  EXPECT_EQ(zombie.transform().position(), spawn);

  standBeside(zombie, zombie.playerRange - 0.5f);
  run("step 1");
  EXPECT_TRUE(param(zombie, "walk"));
  EXPECT_FALSE(param(zombie, "attack"));
  EXPECT_TRUE(zombie.agent->hasPath());
  run("step 30");
  EXPECT_LT(zombie.Check_PlayerDistance(), zombie.playerRange - 0.5f);

  // Out of range again, it walks on to the last place it was given.
  const glm::vec3 lastGoal = zombie.agent->destination();
  run("move 900 900");
  run("step 1");
  EXPECT_TRUE(param(zombie, "walk"));
  EXPECT_EQ(zombie.agent->destination(), lastGoal);
}

TEST_F(ZombieHuntTest, AZombieStrikesOnlyCloserThanTwoAndAHalfAndEachBlowCostsFive) {
  NPC_Zombie_AI& zombie = loner();
  auto& player = one<shooter::PlayerCharacter>();

  standBeside(zombie, NPC_Zombie_AI::kStrikeDistance);
  run("step 1");
  EXPECT_EQ(zombie.Check_PlayerDistance(), NPC_Zombie_AI::kStrikeDistance);
  EXPECT_TRUE(param(zombie, "walk"));
  EXPECT_FALSE(param(zombie, "attack"));
  EXPECT_FALSE(zombie.agent->isStopped);

  standBeside(zombie, 2.f);
  run("step 1");
  EXPECT_TRUE(param(zombie, "attack"));
  EXPECT_FALSE(param(zombie, "walk"));
  EXPECT_TRUE(zombie.agent->isStopped);

  // The blow lands 0.6 s into each swing of the strike: it reaches the level controller.
  EXPECT_EQ(player.currentHealth(), 100.f);
  run("wait 0.55");
  EXPECT_EQ(player.currentHealth(), 100.f);
  run("wait 0.1");
  EXPECT_EQ(player.currentHealth(), 95.f);
  EXPECT_GT(world->service<packages::ScreenBlood>().amount(), 0.45f);
  EXPECT_EQ(zombie.ZombieAudioSource->oneShotCount(), 1u);
  EXPECT_EQ(zombie.ZombieAudioSource->lastOneShot(), "zombie_attack");
  run("wait 1.2");
  EXPECT_EQ(player.currentHealth(), 90.f);
}

TEST_F(ZombieHuntTest, ZombiesGoIdleForGoodWithinAFrameOfThePlayersDefeat) {
  NPC_Zombie_AI& zombie = loner();
  standBeside(zombie, 10.f);
  run("step 2");
  for (auto* z : zombies()) ASSERT_TRUE(z->hasTarget);
  ASSERT_TRUE(param(zombie, "walk"));

  run("call PlayerCharacter ChangeHealth 0");
  run("step 1");
  for (auto* z : zombies()) {
    EXPECT_FALSE(z->hasTarget);
    EXPECT_TRUE(param(*z, "idle"));
    EXPECT_FALSE(param(*z, "walk"));
  }
  // The walking zombie finishes its way in the idle pose; nobody starts again by himself.
  EXPECT_TRUE(zombie.agent->hasPath());
  run("call PlayerCharacter ChangeHealth 100");
  run("step 30");
  for (auto* z : zombies()) EXPECT_FALSE(z->hasTarget);

  // Until the level sets the hunting flag and restarts the behaviour.
  zombie.hasTarget = true;
  const auto all = zombies();
  run(fmt::format("call NPC_Zombie_AI#{} ResetTarget",
                  std::find(all.begin(), all.end(), &zombie) - all.begin()));
  run("step 1");
  EXPECT_TRUE(param(zombie, "walk"));
}

TEST_F(LevelScenario, WithNoModeStoredAZombiesBlowFindsNoCityControllerAndIsLogged) {
  run("load 2");
  run("step 3");
  NPC_Zombie_AI& zombie = one<NPC_Zombie_AI>();
  zombie.PlayerDamge();
  EXPECT_EQ(one<shooter::PlayerCharacter>().currentHealth(), 100.f);
  EXPECT_EQ(
      logCount(zombie.object().path() + ": no level controller of the map being played to take the blow"),
      1u);
}

}  // namespace

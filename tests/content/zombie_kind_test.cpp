#include <gtest/gtest.h>

#include "content/level_scenes.h"
#include "zombies/npc_zombie_ai.h"

namespace {

// A kind sets the zombie's own fields by their described names and leaves the rest at the zombie's
// defaults; the kinds differ from each other only through the data.
TEST(ZombieKindTest, AKindTunesTheZombieThroughItsOwnFields) {
  const content::LevelData data = content::loadLevelData(GRAVEFIRE_CONTENT_DIR);
  engine::World world;
  const NPC_Zombie_AI defaults;
  struct Case {
    const char* kind;
    float walkSpeed, playerRange, turnSpeed, aiDamge, scale;
  };
  const Case cases[] = {
      {"walker", 1.f, 30.f, 4.f, defaults.aiDamge, 1.f},
      {"runner", 2.2f, 36.f, 6.f, 0.5f, 0.9f},
      {"brute", 0.8f, 26.f, 2.f, 0.25f, 1.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    engine::SceneObject& root = world.instantiate(content::zombieTemplate(data.zombieKinds.at(c.kind)), {});
    const auto& zombie = *root.get<NPC_Zombie_AI>();
    EXPECT_FLOAT_EQ(zombie.walkSpeed, c.walkSpeed);
    EXPECT_FLOAT_EQ(zombie.playerRange, c.playerRange);
    EXPECT_FLOAT_EQ(zombie.turnSpeed, c.turnSpeed);
    EXPECT_FLOAT_EQ(zombie.aiDamge, c.aiDamge);
    EXPECT_FLOAT_EQ(zombie.runSpeed, defaults.runSpeed);
    EXPECT_FLOAT_EQ(root.transform().localScale().x, c.scale);
    EXPECT_TRUE(world.log().memory().lines().empty());
  }
}

}  // namespace

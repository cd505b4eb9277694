#include "app/driver.h"
#include "level/level_scenario.h"

namespace {

using level_testing::LevelScenario;

// City level 0 with the player far off, so that its three zombies stand where they were made.
class DriverIds : public LevelScenario {
 protected:
  void SetUp() override {
    loadCity(0);
    run("move 900 900");
    run("step 3");
  }
  std::vector<std::string> ids() { return app::splitWords(run("list NPC_Zombie_AI")); }
};

TEST_F(DriverIds, AnIdKeepsNamingTheSameZombieAfterTheFirstOneDies) {
  const std::vector<std::string> before = ids();
  ASSERT_EQ(before.size(), 3u);
  EXPECT_LT(std::stoull(before[0]), std::stoull(before[1]));
  EXPECT_LT(std::stoull(before[1]), std::stoull(before[2]));
  const std::string second = "NPC_Zombie_AI@" + before[1];
  run("set " + second + ".walkSpeed 1.25");
  EXPECT_EQ(run("field NPC_Zombie_AI#1.walkSpeed"), "1.25");

  run("call NPC_Zombie_AI@" + before[0] + " RocketLauncherDamage");
  run("wait 2.1");  // a blown-apart zombie goes 2 s later

  EXPECT_EQ(ids(), (std::vector<std::string>{before[1], before[2]}));
  EXPECT_EQ(run("field " + second + ".walkSpeed"), "1.25");
  EXPECT_EQ(run("field NPC_Zombie_AI#0.walkSpeed"), "1.25");  // the n-th live one has moved up
  EXPECT_EQ(driver->execute("field NPC_Zombie_AI@" + before[0] + ".walkSpeed").line(),
            "error: there is no live NPC_Zombie_AI@" + before[0]);

  // A zombie made later gets a new id, never the dead one's.
  world->createObject("Latecomer").add<NPC_Zombie_AI>();
  const std::vector<std::string> after = ids();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_GT(std::stoull(after[2]), std::stoull(before[2]));
}

TEST_F(DriverIds, AFieldSetThroughItsIdRefusesAValueOutsideItsRangeByName) {
  const std::string zombie = "NPC_Zombie_AI@" + ids()[0];
  const std::string speed = run("field " + zombie + ".walkSpeed");
  const app::Answer refused = driver->execute("set " + zombie + ".walkSpeed 1000");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.text.find("walkSpeed"), std::string::npos) << refused.text;
  EXPECT_EQ(run("field " + zombie + ".walkSpeed"), speed);
}

}  // namespace

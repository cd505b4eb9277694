#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/run_options.h"
#include "menus/sound_manager.h"

namespace {

TEST(StartFlow, TheTitleLeadsToTheGreetingAndTheFirstSoundPlayerSurvives) {
  auto world = app::makeWorld(app::inMemoryRun());
  app::Driver driver(*world);
  ASSERT_EQ(driver.execute("load 0").line(), "ok");
  SoundManager* first = world->findShared<SoundManager>();
  ASSERT_NE(first, nullptr);
  first->PlayMainMenuSound();
  EXPECT_EQ(driver.execute("tap Canvas/ContinueButton").line(), "ok");
  driver.execute("step 2");
  EXPECT_EQ(driver.execute("scene").line(), "ok Welcome 1");
  EXPECT_EQ(driver.execute("text Canvas/Greeting").line(), "ok Welcome, Player");
  EXPECT_EQ(world->findShared<SoundManager>(), first);
  EXPECT_EQ(driver.execute("count SoundManager").line(), "ok 1");
  EXPECT_TRUE(first->audioSourceMusic->isPlaying());  // the music carried on through the load
}

}  // namespace

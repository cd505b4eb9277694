#include <gtest/gtest.h>

#include "app/bot.h"
#include "app/driver.h"
#include "app/run_options.h"
#include "profile/keys.h"

namespace {

TEST(Bot, WinsTheFirstCityLevels) {
  auto world = app::makeWorld(app::inMemoryRun());
  app::Driver driver(*world);
  ASSERT_TRUE(driver.execute("set int mode 1").ok);
  ASSERT_TRUE(driver.execute("load 2").ok);
  app::BotOptions options;
  options.levels = 3;
  app::Bot bot(*world, driver, options, 7);
  std::vector<app::LevelOutcome> outcomes;
  std::string why;
  ASSERT_TRUE(bot.play([&](const app::LevelOutcome& o) { outcomes.push_back(o); }, why)) << why;
  for (const auto& o : outcomes) std::printf("%s\n", o.line().c_str());
  ASSERT_EQ(outcomes.size(), 3u);
  for (const auto& o : outcomes) EXPECT_TRUE(o.won) << o.line();
}

}  // namespace

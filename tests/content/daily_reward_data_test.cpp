/*
 * The first test loads the game's own daily reward files and checks a few values. The second
 * copies both files to a temporary folder, breaks one of them by a text replacement and expects
 * the loader to refuse it with the right file, line and problem. The cases depend on the exact
 * spelling of the data files, so reformatting those files can break the test.
 */
#include "content/daily_reward_data.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "content/data_error_check.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DailyRewardDataTest, TheGamesDataLoads) {
  const content::DailyRewardData data = content::loadDailyRewardData(GRAVEFIRE_CONTENT_DIR);
  ASSERT_EQ(data.rewards.size(), 6u);
  EXPECT_EQ(data.rewards[0].unit, "Cash");
  EXPECT_EQ(data.rewards[5].reward, 7000);
  EXPECT_TRUE(data.resetPrize);
  EXPECT_FALSE(data.isDebug);
  EXPECT_FALSE(data.useCloudClock);  // the device clock unless the data switches the services on
  ASSERT_FALSE(data.services.empty());
  // This prefix admits both http and https addresses.
  EXPECT_TRUE(data.services[0].url.starts_with("http"));
}

// The game's two files in a folder of their own, one of them broken one way per case.
TEST(DailyRewardDataTest, EachBrokenEntryNamesTheFileTheLineAndTheProblem) {
  const fs::path dir = fs::temp_directory_path() / ("gravefire_daily_" + std::to_string(::getpid()));
  const fs::path source = fs::path(GRAVEFIRE_CONTENT_DIR) / "data";
  struct Case {
    const char* file;
    const char *from, *to;  // the change to the file
    const char* blamed;     // text on the line to blame
    const char* problem;
  };
  // A change may add an entry without adding a line: the empty reward is put right behind the
  // opening bracket, so its missing unit is blamed on the line of "rewards".
  const Case cases[] = {
      {"daily_rewards.json", "\"reward\": 500,", "\"reward\": -5,", "\"reward\": -5",
       "\"reward\" is -5, it must lie in 0..1000000"},
      {"daily_rewards.json", "\"rewards\": [", "\"rewards\": [{}, ", "\"rewards\"", "\"unit\" is missing"},
      {"daily_rewards.json", "\"resetPrize\": true", "\"resetPrize\": 1", "\"resetPrize\"", "true or false"},
      {"daily_rewards.json", "\"keepOpen\"", "\"keepopen\"", "\"keepopen\"", "unknown key \"keepopen\""},
      {"time_services.json", "\"url\": \"https://", "\"url\": \"file:///", "\"url\": \"file",
       "must be an http or https address"},
      {"time_services.json", "\"maxRetries\": 3", "\"maxRetries\": 0", "\"maxRetries\"",
       "\"maxRetries\" is 0, it must lie in 1..20"},
      {"time_services.json", "\"timeFormat\": \"%Y-%m-%dT%H:%M:%S%Ez\"", "\"timeFormat\": \"\"",
       "\"timeFormat\": \"\"", "\"timeFormat\" is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    // Both files are copied anew for each case; otherwise the previous break would still be there
    // and could be reported first.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    for (const char* name : {"daily_rewards.json", "time_services.json"})
      fs::copy_file(source / name, dir / "data" / name);
    const fs::path path = dir / "data" / c.file;
    std::string broken = readText(path);
    const size_t at = broken.find(c.from);
    // Stops when the text to change is gone from the data, since an unbroken file would prove
    // nothing.
    ASSERT_NE(at, std::string::npos) << c.from;
    broken.replace(at, std::string_view(c.from).size(), c.to);
    // The temporary stream closes at the end of this statement, so the loader below reads the
    // complete text.
    std::ofstream(path) << broken;
    content_testing::expectDataError([&] { content::loadDailyRewardData(dir); }, path, broken, c.blamed,
                                     c.problem);
  }
  fs::remove_all(dir);
}

}  // namespace

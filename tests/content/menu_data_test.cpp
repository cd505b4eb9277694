/*
 * The first test loads the game's menu data; the second breaks one entry of menus.json per case
 * and expects an error naming the file, the line and the problem. The original text is read once
 * and each case is cut from it, so changes never add up. The broken copy lives in a temporary
 * folder named after the process.
 */
#include "content/menu_data.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "content/data_error_check.h"
#include "content/level_data.h"

namespace {

namespace fs = std::filesystem;

TEST(MenuDataTest, TheGamesMenuDataLoads) {
  // The number of levels is passed in because each experience list needs one entry per level.
  const content::MenuData data =
      content::loadMenuData(GRAVEFIRE_CONTENT_DIR, content::LevelData::kLevelsPerMap);
  EXPECT_EQ(data.cityXp.size(), 10u);
  EXPECT_EQ(data.desertXp.size(), 10u);
  EXPECT_FALSE(data.avatars.empty());
  EXPECT_FALSE(data.storeWebHost.empty());
  EXPECT_TRUE(data.privacyPolicyLink.starts_with("https://"));
}

// The game's menus.json in a folder of its own, broken one way per case.
TEST(MenuDataTest, EachBrokenEntryNamesTheFileTheLineAndTheProblem) {
  const fs::path dir = fs::temp_directory_path() / ("gravefire_menus_" + std::to_string(::getpid()));
  const fs::path path = dir / "data" / "menus.json";
  std::string original;
  {
    std::ifstream in(fs::path(GRAVEFIRE_CONTENT_DIR) / "data" / "menus.json");
    std::ostringstream text;
    text << in.rdbuf();
    original = text.str();
  }
  struct Case {
    const char *from, *to;  // the change to the file
    const char* blamed;     // text on the line to blame
    const char* problem;
  };
  // Taking the 100 out of cityXp leaves 9 entries where 10 are needed. A host with a slash or
  // question mark is refused. The removed developerId is blamed on the first brace, while the
  // misspelt one is reported as unknown and not as missing.
  const Case cases[] = {
      {"\"storeWebHost\": \"store.example.com\",", "\"storeWebHost\": \"evil.example/x?\",",
       "\"storeWebHost\"", "a host name has only letters, digits, . and -"},
      {"\"privacyPolicyLink\": \"https://", "\"privacyPolicyLink\": \"file:///", "\"privacyPolicyLink\"",
       "must be an http or https address"},
      {"\"cityXp\": [100, ", "\"cityXp\": [", "\"cityXp\"",
       "\"cityXp\" has 9 entries, it needs one per level: 10"},
      {"\"desertXp\": [120,", "\"desertXp\": [-120,", "\"desertXp\"",
       "must be a whole number of 0..1000000, not -120"},
      {"\"avatars\": [", "\"avatars\": [\"\", ", "\"avatars\"", "an avatar picture is empty"},
      {"\"loadingBarSeconds\": 1.5,", "\"loadingBarSeconds\": 0,", "\"loadingBarSeconds\"",
       "\"loadingBarSeconds\" is 0, it must lie in 0.1..60"},
      {"\"developerId\": \"GravefireStudio\",", "", "{", "\"developerId\" is missing"},
      {"\"developerId\"", "\"developerID\"", "\"developerID\"", "unknown key \"developerID\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const auto broken = content_testing::writeReplaced(dir, path, original, c.from, c.to);
    // The failure is already recorded by then, so the remaining cases still run.
    if (!broken) continue;
    content_testing::expectDataError([&] { content::loadMenuData(dir, content::LevelData::kLevelsPerMap); },
                                     path, *broken, c.blamed, c.problem);
  }
  fs::remove_all(dir);
}

}  // namespace

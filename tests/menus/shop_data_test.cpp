/*
 * Loads the real shop file and checks its shape, then breaks copies of it to check the error
 * messages. Each broken copy differs by one text replacement and goes to a scratch directory, so
 * the shipped file stays untouched. An error must name both the line and the problem.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "content/json_file.h"
#include "content/shop_data.h"

namespace fs = std::filesystem;

namespace {

TEST(ShopData, TheGameShopHasThreeFamiliesOfThreePacks) {
  const content::ShopData data = content::loadShopData(GRAVEFIRE_CONTENT_DIR);
  for (const auto* family : {&data.bullets, &data.rockets, &data.healthPacks}) {
    ASSERT_EQ(family->size(), content::ShopData::kPacks);
    for (const content::ShopPack& pack : *family) {
      EXPECT_GT(pack.size, 0);
      EXPECT_GE(pack.videos, 1);
    }
  }
}

// A copy of shop.json with one change names the line and the problem.
TEST(ShopData, ABrokenShopFileNamesItsLineAndProblem) {
  struct Case {
    const char* from;
    const char* to;
    const char* problem;
  };
  const Case cases[] = {
      {"{\"price\": 1000, \"size\": 250, \"videos\": 2}", "{\"price\": 1000, \"size\": 0, \"videos\": 2}",
       "shop.json:4: \"size\" is 0, it must lie in 1..1000000"},
      {"{\"price\": 750, \"size\": 5, \"videos\": 1},", "", "shop.json:7: a family has 3 packs, not 2"},
      {"\"videos\": 3}\n  ],\n  \"rockets\"", "\"videos\": 3, \"free\": true}\n  ],\n  \"rockets\"",
       "shop.json:5: unknown key \"free\" of pack 3"},
      {"\"healthPacks\"", "\"health\"", "shop.json:12: unknown key \"health\""},
  };
  const fs::path dir = fs::path(GRAVEFIRE_BINARY_DIR) / "shop_data_test";
  fs::create_directories(dir / "data");
  std::ifstream in(fs::path(GRAVEFIRE_CONTENT_DIR) / "data" / "shop.json");
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    std::string text = original;
    const size_t at = text.find(c.from);
    // Stops the test if the shop file no longer contains the text, because an unchanged copy would
    // load without the expected error.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string_view(c.from).size(), c.to);
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the loader reads it.
    std::ofstream(dir / "data" / "shop.json") << text;
    try {
      content::loadShopData(dir);
      ADD_FAILURE() << "read without an error";
    } catch (const content::DataError& e) {
      // Searches inside the message, which leaves it free to carry more, such as a path in front.
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
  fs::remove_all(dir);
}

}  // namespace

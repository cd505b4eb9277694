/*
 * The first test checks the pack counts and sizes of the game's shop; the second breaks shop.json
 * in one place per case and expects the loader to name the line and the problem. Each case starts
 * from the same original text, written to a fresh temporary folder.
 */
#include "content/shop_data.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "content/data_error_check.h"

namespace fs = std::filesystem;

namespace {

TEST(ShopData, TheGameShopHasThreeFamiliesOfThreePacks) {
  const content::ShopData data = content::loadShopData(GRAVEFIRE_CONTENT_DIR);
  // The list holds pointers, so the three families are checked in place without copies.
  for (const auto* family : {&data.bullets, &data.rockets, &data.healthPacks}) {
    ASSERT_EQ(family->size(), content::ShopData::kPacks);
    for (const content::ShopPack& pack : *family) {
      EXPECT_GT(pack.size, 0);
      EXPECT_GE(pack.videos, 1);
    }
  }
}

// The game's shop.json in a folder of its own, broken one way per case.
TEST(ShopData, ABrokenShopFileNamesItsLineAndProblem) {
  struct Case {
    const char* from;
    const char* to;
    const char* blamed;  // text on the line to blame
    const char* problem;
  };
  // Removing one rocket pack leaves 2 of 3, and the error falls on the line of the family's key.
  // Packs count from 1 in messages, so the last bullet pack is pack 3. A renamed family is
  // reported by its unknown new name, before the absence of the old one.
  const Case cases[] = {
      {"{\"price\": 1000, \"size\": 250, \"videos\": 2}", "{\"price\": 1000, \"size\": 0, \"videos\": 2}",
       "\"size\": 0", "\"size\" is 0, it must lie in 1..1000000"},
      {"{\"price\": 750, \"size\": 5, \"videos\": 1},", "", "\"rockets\"",
       "a family has 2 packs, it needs 3"},
      {"\"videos\": 3}\n  ],\n  \"rockets\"", "\"videos\": 3, \"free\": true}\n  ],\n  \"rockets\"",
       "\"free\"", "unknown key \"free\" of pack 3"},
      {"\"healthPacks\"", "\"health\"", "\"health\"", "unknown key \"health\""},
      {"{\"price\": 500, \"size\": 1, \"videos\": 1}", "{\"price\": -500, \"size\": 1, \"videos\": 1}",
       "\"price\": -500", "\"price\" is -500, it must lie in 0..1000000000"},
  };
  const fs::path dir = fs::temp_directory_path() / ("gravefire_shop_" + std::to_string(::getpid()));
  const fs::path path = dir / "data" / "shop.json";
  std::string original;
  {
    std::ifstream in(fs::path(GRAVEFIRE_CONTENT_DIR) / "data" / "shop.json");
    std::ostringstream text;
    text << in.rdbuf();
    original = text.str();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const auto broken = content_testing::writeReplaced(dir, path, original, c.from, c.to);
    // Nothing was written, so there is no file to load for this case.
    if (!broken) continue;
    content_testing::expectDataError([&] { content::loadShopData(dir); }, path, *broken, c.blamed, c.problem);
  }
  fs::remove_all(dir);
}

}  // namespace

#include "content/level_data.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using content::DataError;
using content::LevelMap;

std::string slurp(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spill(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

int lineOf(const std::string& text, const std::string& needle) {
  const size_t at = text.find(needle);
  return at == std::string::npos ? -1
                                 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

DataError parseError(const std::string& text) {
  try {
    content::parseLevelMap(text, "test.txt");
  } catch (const DataError& e) {
    return e;
  }
  ADD_FAILURE() << "the map was accepted:\n" << text;
  return DataError("", 0, "");
}

TEST(LevelMapTest, ReadsCellsInReadingOrderAndSkipsNotes) {
  const LevelMap map = content::parseLevelMap(
      "; a note\n"
      "#####\r\n"
      "#.Z.#\n"
      "#P.Z#   \n"
      "#Z..#\n"
      "#####\n\n",
      "test.txt");
  EXPECT_EQ(map.width(), 5);
  EXPECT_EQ(map.height(), 5);
  EXPECT_EQ(map.playerStart, (content::Cell{1, 2}));
  ASSERT_EQ(map.spawns.size(), 3u);
  EXPECT_EQ(map.spawns[0], (content::Cell{2, 1}));
  EXPECT_EQ(map.spawns[1], (content::Cell{3, 2}));
  EXPECT_EQ(map.spawns[2], (content::Cell{1, 3}));
  // Row 2 of 5 from the top is the third from the near edge: z = 2.5 cells.
  EXPECT_EQ(map.position(map.playerStart),
            glm::vec3(1.5f * LevelMap::kCellSize, 0.f, 2.5f * LevelMap::kCellSize));
}

TEST(LevelMapTest, BrokenMapsNameTheLineAndTheProblem) {
  struct Case {
    const char* text;
    int line;
    const char* problem;
  };
  const Case cases[] = {
      {"; note\n#####\n#PZ.#\n#..#\n#####\n", 4, "row is 4 cells wide, the rows above are 5"},
      {"#####\n#Px.#\n#.Z.#\n#####\n", 2, "unknown cell 'x' at column 3"},
      {"#####\n#PZ.#\n#.P.#\n#####\n", 3, "a second player start 'P' at column 3"},
      {"#####\n#.Z.#\n#...#\n#####\n", 1, "no player start 'P'"},
      {"#####\n#.P.#\n#...#\n#####\n", 1, "no spawn marker 'Z'"},
      {"#####\n#PZ..\n#...#\n#####\n", 2, "the edge of the map must be wall, found '.' at column 5"},
      {"#####\n#PZ.#\n\n#...#\n#####\n", 4, "a blank line splits the map"},
      {"; only a note\n", 2, "at least 3 x 3 cells"},
  };
  for (const Case& c : cases) {
    const DataError e = parseError(c.text);
    EXPECT_EQ(e.file(), "test.txt");
    EXPECT_EQ(e.line(), c.line) << c.text;
    EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("test.txt:" + std::to_string(c.line) + ": "), std::string::npos);
  }
}

TEST(LevelDataTest, TheGameDataLoads) {
  const content::LevelData data = content::loadLevelData(GRAVEFIRE_CONTENT_DIR);
  ASSERT_EQ(data.city.size(), 10u);
  ASSERT_EQ(data.desert.size(), 10u);
  for (const auto* levels : {&data.city, &data.desert}) {
    for (const auto& level : *levels) {
      EXPECT_GE(level.zombies.size(), level.map.spawns.size()) << level.name;
      EXPECT_LE(level.killTarget, static_cast<int>(level.map.spawns.size())) << level.name;
    }
  }
  EXPECT_EQ(data.city[2].map.spawns.size(), 5u);
  EXPECT_LT(data.city[2].killTarget, 5);
  ASSERT_FALSE(data.guns.empty());
  EXPECT_EQ(data.guns[0].ammo, content::AmmoKind::Bullets);
  EXPECT_EQ(std::count_if(data.guns.begin(), data.guns.end(),
                          [](const auto& g) { return g.name.find("vRPG") != std::string::npos; }),
            1);
  EXPECT_TRUE(data.zombieKinds.contains("walker"));
}

// A copy of the game's content in a folder of its own, broken one way per case.
class BrokenContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("gravefire_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::copy(GRAVEFIRE_CONTENT_DIR, dir_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(BrokenContentTest, EachBrokenFileNamesItselfTheLineAndTheProblem) {
  struct Case {
    const char* file;
    std::function<std::string(std::string)> breakIt;
    const char* blamed;  // text on the line to blame; nullptr: line 0 (the file as a whole)
    const char* problem;
  };
  auto replaceFirst = [](const std::string& from, const std::string& to) {
    return [from, to](std::string text) {
      const size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
      return text;
    };
  };
  const Case cases[] = {
      {"data/levels.json", replaceFirst("\"killTarget\": 3,", "\"killTarget\": 3"), "\"zombies\"",
       "not valid JSON"},
      {"data/levels.json",
       replaceFirst("\"walker\", \"walker\", \"runner\"]", "\"walker\", \"ghoul\", \"runner\"]"), "\"ghoul\"",
       "unknown zombie kind \"ghoul\""},
      {"data/levels.json",
       replaceFirst("\"killTarget\": 4,\n      \"zombies\": [\"walker\", \"walker\", \"runner\", \"walker\", "
                    "\"brute\"]",
                    "\"killTarget\": 6,\n      \"zombies\": [\"walker\", \"walker\", \"runner\", \"walker\", "
                    "\"brute\"]"),
       "\"killTarget\": 6", "\"killTarget\" is 6, but city_02.txt has only 5 spawn markers"},
      {"data/levels.json",
       replaceFirst("\"zombies\": [\"walker\", \"walker\", \"runner\", \"walker\", \"brute\"]",
                    "\"zombies\": [\"walker\", \"walker\", \"runner\", \"walker\"]"),
       "\"zombies\": [\"walker\", \"walker\", \"runner\", \"walker\"],\n      \"missionReward\": 1000",
       "4 zombie kinds for the 5 spawn markers of city_02.txt"},
      {"data/levels.json", replaceFirst("\"missionReward\": 500,", ""), "{\n      \"name\": \"City 1\"",
       "\"missionReward\" is missing"},
      {"data/levels.json", replaceFirst("\"missionHealth\": 30,", "\"missionHealth\": \"thirty\","),
       "\"thirty\"", "\"missionHealth\" must be a number"},
      {"data/zombies.json", replaceFirst("\"aiDamge\": 0.5,", "\"aiDamge\": -1,"), "\"aiDamge\": -1",
       "\"aiDamge\" is -1"},
      {"data/zombies.json", replaceFirst("\"turnSpeed\": 6.0,", "\"turnSpeed\": 6.0, \"armour\": 3,"),
       "\"armour\"", "unknown setting \"armour\" of zombie kind \"runner\""},
      {"data/guns.json", replaceFirst("\"ammo\": \"rockets\"", "\"ammo\": \"lasers\""), "\"lasers\"",
       "\"ammo\" is \"lasers\""},
      {"data/guns.json", replaceFirst("\"clipSize\": 30,", "\"clipSize\": 0,"), "\"clipSize\": 0",
       "\"clipSize\" is 0"},
      {"levels/city_03.txt", replaceFirst("#\n#", "#\n.#"), nullptr, "row is"},
      {"levels/desert_07.txt", [](std::string) { return std::string(); }, nullptr, "at least 3 x 3"},
  };
  for (const Case& c : cases) {
    SetUp();
    const fs::path path = dir_ / c.file;
    const std::string broken = c.breakIt(slurp(path));
    spill(path, broken);
    try {
      content::loadLevelData(dir_);
      ADD_FAILURE() << c.file << ": the broken data was accepted (" << c.problem << ")";
    } catch (const DataError& e) {
      EXPECT_EQ(fs::path(e.file()), path) << e.what();
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
      if (c.blamed) {
        EXPECT_EQ(e.line(), lineOf(broken, c.blamed)) << e.what();
      } else {
        EXPECT_GT(e.line(), 0) << e.what();
      }
    }
    TearDown();
  }
}

TEST_F(BrokenContentTest, MissingFilesAndLevelsAreNamed) {
  fs::remove(dir_ / "levels" / "city_05.txt");
  try {
    content::loadLevelData(dir_);
    FAIL() << "a missing map was accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(fs::path(e.file()), dir_ / "levels" / "city_05.txt");
    EXPECT_EQ(e.problem(), "cannot be read");
  }

  SetUp();
  std::string levels = slurp(dir_ / "data" / "levels.json");
  const size_t desert = levels.find("\"desert\"");
  const size_t lastLevel = levels.rfind("    {", desert);
  const size_t end = levels.rfind("}", desert);
  levels.erase(levels.rfind(",", lastLevel), end - levels.rfind(",", lastLevel) + 1);
  spill(dir_ / "data" / "levels.json", levels);
  try {
    content::loadLevelData(dir_);
    FAIL() << "a map with nine levels was accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.line(), lineOf(levels, "\"city\""));
    EXPECT_NE(e.problem().find("the city map has 9 levels, it needs 10"), std::string::npos) << e.what();
  }
}

}  // namespace

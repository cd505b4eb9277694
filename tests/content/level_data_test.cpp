/*
 * The tests check map parsing on texts in memory, then the loading of the game's level data, then
 * how broken content is refused. The broken cases work on a full copy of the content folder: a
 * case spoils one file, firstError runs the matching reader and turns its complaint into text, and
 * the test compares path, line and problem. The copy is made anew before each case, so exactly one
 * thing is wrong at a time. Many cases search for exact text in the data files and must follow
 * when those are reworded.
 */
#include "content/level_data.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "content/ads_parts.h"

namespace {

namespace fs = std::filesystem;
using content::DataError;
using content::LevelMap;

// A file that cannot be opened gives an empty text and no error.
std::string slurp(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream closes on return, so a loader called next sees the whole text.
void spill(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

int lineOf(const std::string& text, const std::string& needle) {
  const size_t at = text.find(needle);
  return at == std::string::npos ? -1
                                 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// When the map is accepted, the failure is recorded here and an empty error returned, so the
// caller's loop can go on to its next case.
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
  // The text mixes in what the parser must tolerate: a note before the map, a carriage return,
  // blanks after a row and an empty line at the end.
  const LevelMap map = content::parseLevelMap(
      "; a note\n"
      "#####\r\n"
      "#.Z.#\n"
      "#P.Z#   \n"
      "#Z..#\n"
      "#####\n\n",
      "test.txt");
  EXPECT_EQ(map.width(), 5);
  // Only the five rows count; the note and the empty last line add nothing.
  EXPECT_EQ(map.height(), 5);
  // A cell is column, then row, both from 0 with the top row as row 0.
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
      // Each spawn marker needs a zombie kind; spare kinds beyond the markers are allowed by this
      // check.
      EXPECT_GE(level.zombies.size(), level.map.spawns.size()) << level.name;
      EXPECT_LE(level.killTarget, static_cast<int>(level.map.spawns.size())) << level.name;
    }
  }
  // This level asks for fewer kills than it has markers, so the two numbers must not be taken as
  // equal.
  EXPECT_EQ(data.city[2].map.spawns.size(), 5u);
  EXPECT_LT(data.city[2].killTarget, 5);
  ASSERT_FALSE(data.guns.empty());
  EXPECT_FALSE(data.guns[0].settings.isRocketLauncher);
  EXPECT_EQ(std::count_if(data.guns.begin(), data.guns.end(),
                          [](const auto& g) { return g.name.find("vRPG") != std::string::npos; }),
            1);
  EXPECT_TRUE(data.zombieKinds.contains("walker"));
}

// A copy of the game's content in a folder of its own, broken one way per case.
class BrokenContentTest : public ::testing::Test {
 protected:
  // The test framework calls this once per test, and the tests call it again for each case.
  // Deleting the old copy first makes a repeated call start from unbroken content.
  void SetUp() override {
    // The test's name in the path keeps tests that run side by side out of each other's folder.
    dir_ = fs::temp_directory_path() /
           ("gravefire_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::copy(GRAVEFIRE_CONTENT_DIR, dir_, fs::copy_options::recursive);
  }
  // Runs once more after a loop that has already cleaned up; removing a folder that is gone is not
  // an error.
  void TearDown() override { fs::remove_all(dir_); }

  // The first error reading the copy gives for `file`: a level file's exception, the advert file's
  // error line; empty when all is read.
  std::string firstError(const std::string& file) const {
    // The advert reader does not throw: it writes to the log and returns a value that tests false,
    // so its complaint is taken from the first log line. An empty log gives an empty text, which
    // the callers report as accepted.
    if (file == "data/ads.json") {
      engine::Log log;
      if (content::readAdsConfig((dir_ / file).string(), log)) return "";
      const std::string line = log.memory().lines().empty() ? "" : log.memory().lines()[0].text;
      // Cutting off the closing remark leaves a text shaped like the exceptions' what(). If the
      // remark is absent, rfind gives npos and the whole line is kept.
      return line.substr(0, line.rfind("; the game goes on without adverts"));
    }
    try {
      content::loadLevelData(dir_);
    } catch (const DataError& e) {
      return e.what();
    }
    return "";
  }

  fs::path dir_;
};

TEST_F(BrokenContentTest, EachBrokenFileNamesItselfTheLineAndTheProblem) {
  struct Case {
    const char* file;
    std::function<std::string(std::string)> breakIt;
    // The first match in the broken text sets the expected line, so this must be long enough to be
    // unique up to there. The doubled gun is found by its name together with the title "Uzi", as
    // the name alone would match the first gun.
    const char* blamed;  // text on the line to blame; nullptr: some line of a map
    const char* problem;
  };
  // The returned function holds copies of both strings, because it runs long after this call has
  // ended.
  auto replaceFirst = [](const std::string& from, const std::string& to) {
    return [from, to](std::string text) {
      const size_t at = text.find(from);
      // An ASSERT would need a function that returns void, so the miss is recorded and the text
      // goes back unchanged.
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
      return text;
    };
  };
  // Removing a key leaves its line in place, so the lines below keep their numbers. A missing key
  // is blamed on the line where its object opens, there being no better one. A missing comma is
  // noticed only at the next token: without the one after killTarget, the error falls on the line
  // of "zombies".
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
       "\"aiDamge\" is -1, it must lie in 0..100"},
      {"data/zombies.json", replaceFirst("\"turnSpeed\": 6.0,", "\"turnSpeed\": 6.0, \"armour\": 3,"),
       "\"armour\"", "unknown key \"armour\" of zombie kind \"runner\""},
      {"data/zombies.json", replaceFirst("\"walkSpeed\": 2.2,", "\"walkSpeed\": \"fast\","), "\"fast\"",
       "\"walkSpeed\" must be a number"},
      {"data/zombies.json", replaceFirst("\"scale\": 1.3", "\"scale\": 30"), "\"scale\": 30",
       "\"scale\" is 30, it must lie in 0.1..10"},
      {"data/guns.json", replaceFirst("\"ammo\": \"rockets\"", "\"ammo\": \"lasers\""), "\"lasers\"",
       "\"ammo\" must be one of \"bullets\", \"rockets\", not \"lasers\""},
      {"data/guns.json", replaceFirst("\"clipSize\": 30,", "\"clipSize\": 0,"), "\"clipSize\": 0",
       "\"clipSize\" is 0, it must lie in 1..1000"},
      {"data/guns.json", replaceFirst("\"clipSize\": 30,", "\"clipSize\": 1e12,"), "\"clipSize\": 1e12",
       "\"clipSize\" must be a whole number"},
      {"data/guns.json", replaceFirst("\"price\": 1500,", "\"price\": 99999999999,"), "99999999999",
       "\"price\" is 99999999999, it must lie in 0..1000000000"},
      {"data/guns.json", replaceFirst("\"magBar\": 0.6,", ""), "\"name\": \"vUzi\"", "\"magBar\" is missing"},
      {"data/guns.json", replaceFirst("\"title\": \"Uzi\"", "\"title\": \"\""), "\"title\": \"\"",
       "\"title\" is empty"},
      {"data/guns.json", replaceFirst("\"name\": \"vUzi\"", "\"name\": \"vPistol\""),
       "\"name\": \"vPistol\", \"title\": \"Uzi\"", "a second gun named \"vPistol\""},
      {"data/ads.json", replaceFirst("\"useToastTestMode\": false", "\"useToastTestMode\": 0"),
       "\"useToastTestMode\": 0", "\"useToastTestMode\" must be true or false"},
      {"data/ads.json", replaceFirst("\"VantorAdsId_Ios\": \"1000002\",", ""), "{",
       "\"VantorAdsId_Ios\" is missing"},
      {"data/ads.json", replaceFirst("\"pelionInitOn\": \"FirstFrame\"", "\"pelionInitOn\": \"Soon\""),
       "\"Soon\"", "\"pelionInitOn\" must be one of \"None\", \"Creation\", \"FirstFrame\", \"Activation\""},
      {"data/offers.json", replaceFirst("\"price\": 1500,", "\"price\": -1,"), "\"price\": -1",
       "\"price\" is -1, it must lie in 0..1000000000"},
      {"data/offers.json", replaceFirst("\"offer\": \"rocket pack\"", "\"offer\": \"ammo crate\""),
       "\"ammo crate\"",
       "\"offer\" must be one of \"bullet pack\", \"rocket pack\", \"health pack\", \"paid heal\", not "
       "\"ammo crate\""},
      {"data/offers.json", replaceFirst("\"offer\": \"rocket pack\"", "\"offer\": \"bullet pack\""),
       "\"offer\": \"bullet pack\",\n    \"price\": 1500", "a second \"bullet pack\""},
      {"data/offers.json", [](std::string) { return std::string("[]"); }, "[]",
       "the \"bullet pack\" offer is missing"},
      {"data/offers.json", replaceFirst("\"closes\": \"bulletPackPanel\"", "\"closes\": \"shopPanel\""),
       "\"shopPanel\"", "\"closes\" names no panel of the level: \"shopPanel\""},
      {"data/offers.json", replaceFirst("{gives} bullets", "{count} bullets"), "{count} bullets",
       "\"caption\" may hold only {price} and {gives} in braces"},
      {"data/offers.json", replaceFirst("\"gives\": 200,", ""), "{\n    \"offer\": \"bullet pack\"",
       "\"gives\" is missing"},
      {"levels/city_03.txt", replaceFirst("#\n#", "#\n.#"), nullptr, "row is"},
      {"levels/desert_07.txt", [](std::string) { return std::string(); }, nullptr, "at least 3 x 3"},
  };
  for (const Case& c : cases) {
    // Brings back intact content, dropping the break of the case before.
    SetUp();
    const fs::path path = dir_ / c.file;
    const std::string broken = c.breakIt(slurp(path));
    spill(path, broken);
    const std::string error = firstError(c.file);
    // With no blamed text only the path and a colon are compared; the line is left open.
    const std::string where =
        path.string() + ":" + (c.blamed ? std::to_string(lineOf(broken, c.blamed)) : std::string());
    EXPECT_TRUE(error.starts_with(where)) << c.file << ": " << (error.empty() ? "accepted" : error);
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    TearDown();
  }
}

TEST_F(BrokenContentTest, EveryReaderRefusesAHugeAnEndlessOrADeeplyNestedFileByName) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* problem;
  };
  const std::vector<Case> cases{
      {"over the size limit",
       [](const fs::path& path) { spill(path, slurp(path) + std::string(content::kMaxDataFileBytes, ' ')); },
       ": is larger than 1048576 bytes, too large for a data file"},
      {"50,000 nested brackets",
       [](const fs::path& path) { spill(path, std::string(50'000, '[') + std::string(50'000, ']')); },
       ":1: brackets nest deeper than 64"},
      {"an endless device",
       [](const fs::path& path) {
         // The real file must go first, since a link cannot be created over an existing path.
         // Reading this device never reaches an end, so the reader has to refuse by the kind of
         // file.
         fs::remove(path);
         fs::create_symlink("/dev/zero", path);
       },
       ": is not a plain file"},
      {"a pipe nobody writes to",
       [](const fs::path& path) {
         // Opening a pipe for reading normally waits until somebody writes, so a reader that just
         // opened it would hang here instead of failing.
         fs::remove(path);
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
       },
       ": is not a plain file"},
  };
  for (const char* file : {"data/levels.json", "data/zombies.json", "data/guns.json", "data/offers.json",
                           "data/ads.json", "levels/city_04.txt"}) {
    for (const Case& c : cases) {
      // The nesting limit is the JSON reader's; a map has no brackets to nest.
      if (std::string_view(file).ends_with(".txt") &&
          std::string_view(c.problem).find("nest") != std::string_view::npos)
        continue;
      SetUp();
      const fs::path path = dir_ / file;
      c.spoil(path);
      const std::string error = firstError(file);
      // The problem must follow the path directly, so a line number where none is expected fails
      // too.
      EXPECT_TRUE(error.starts_with(path.string() + c.problem)) << file << ", " << c.name << ": " << error;
      TearDown();
    }
  }
}

TEST_F(BrokenContentTest, MissingFilesAndLevelsAreNamed) {
  fs::remove(dir_ / "levels" / "city_05.txt");
  try {
    content::loadLevelData(dir_);
    FAIL() << "a missing map was accepted";
  } catch (const DataError& e) {
    // Compared as paths, so a doubled separator would make no difference.
    EXPECT_EQ(fs::path(e.file()), dir_ / "levels" / "city_05.txt");
    EXPECT_EQ(e.problem(), "cannot be read");
  }

  // Restores the map removed above; otherwise its absence could be reported instead of the level
  // count.
  SetUp();
  std::string levels = slurp(dir_ / "data" / "levels.json");
  const size_t desert = levels.find("\"desert\"");
  // Searching backwards from "desert" finds the start and the end of the last city level, provided
  // the city list comes first in the file.
  const size_t lastLevel = levels.rfind("    {", desert);
  const size_t end = levels.rfind("}", desert);
  // The comma before the level goes too. Left behind, it would make the JSON invalid and the count
  // would never be checked.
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

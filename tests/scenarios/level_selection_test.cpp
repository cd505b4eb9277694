/*
 * Drives the menus with text commands and checks, for both maps, which levels can be pressed, what
 * the details show and which level scene a fight brings. Each test loops over kMaps, so one body
 * serves the city and the desert. A test may write the profile first, reaches the selection with
 * open() or the same taps, then hands a level index to expectDetails() or fightAndExpect(). The
 * unlocked level has to be written before the panel opens, because opening turns it into marks,
 * locks and a selection.
 */
#include <gtest/gtest.h>

#include "content/level_data.h"
#include "content/menu_data.h"
#include "menu_scenario.h"

namespace {

using menu_testing::MenuScenario;

// Both maps' level selections: what differs between them, and where each leads.
struct Map {
  const char* name;
  const char* panel;
  const char* button;  // on the map panel
  // The index of the highest unlocked level, not a count: 3 leaves levels 0 to 3 pressable.
  const char* unlockedKey;
  const char* currentKey;
  int mode;
  const char* scene;
  const char* levelObject;  // a level's object in the level scene, followed by its number
  // Pointers to members let a row pick its list; they are applied to the fixture's loaded data, as
  // in levels.*map.levels.
  std::vector<content::LevelInfo> content::LevelData::*levels;
  std::vector<int> content::MenuData::*xp;
};
const Map kMaps[] = {
    {"city", "Canvas/CityLevelsPanel", "CityButton", "LevelNo", "CurrentLevel", 1, "CityLevel 2",
     "CityLevel_", &content::LevelData::city, &content::MenuData::cityXp},
    {"desert", "Canvas/DesertLevelsPanel", "DesertButton", "LevelNoD", "CurrentLevelD", 2, "DesertLevel 3",
     "DesertLevel_", &content::LevelData::desert, &content::MenuData::desertXp},
};

class LevelSelectionTest : public MenuScenario {
 protected:
  const content::LevelData levels = content::loadLevelData(GRAVEFIRE_CONTENT_DIR);
  const content::MenuData menus =
      content::loadMenuData(GRAVEFIRE_CONTENT_DIR, content::LevelData::kLevelsPerMap);

  // Tests that call start() again and go on through open() have to repeat this setting.
  LevelSelectionTest() { run("set int profileset 1"); }

  // The map's level selection, reached as a player reaches it.
  void open(const Map& map) {
    openMenu();
    run("tap Canvas/MainPanel/PlayButton");
    run(std::string("tap Canvas/MapPanel/") + map.button);
    ASSERT_TRUE(active(map.panel));
  }
  std::string at(const Map& map, std::string_view path) {
    return std::string(map.panel) + "/" + std::string(path);
  }
  std::string level(const Map& map, int i) { return at(map, "Levels/Level_" + std::to_string(i)); }
  // The details shown are those of `i`: its objectives, experience and coins.
  void expectDetails(const Map& map, int i) {
    // The level list and the experience list run in parallel and are indexed directly, so i has to
    // lie within both.
    const content::LevelInfo& info = (levels.*map.levels)[i];
    EXPECT_EQ(run("text " + at(map, "Details/Star1")), info.objectives[0]);
    EXPECT_EQ(run("text " + at(map, "Details/Star2")), info.objectives[1]);
    EXPECT_EQ(run("text " + at(map, "Details/Star3")), info.objectives[2]);
    EXPECT_EQ(run("text " + at(map, "Details/XP")), std::to_string((menus.*map.xp)[i]));
    EXPECT_EQ(run("text " + at(map, "Details/Coins")), std::to_string(info.missionReward));
  }
  // Fight, and the level scene the loading panel brings: which map, which level.
  void fightAndExpect(const Map& map, int i) {
    run("tap " + at(map, "Details/FightButton"));
    EXPECT_TRUE(active(at(map, "Loading")));
    run("wait 2");
    EXPECT_EQ(scene(), map.scene);
    EXPECT_EQ(number("get int mode"), map.mode);
    EXPECT_EQ(number(fmt::format("get int {}", map.currentKey)), i);
    // The desert switches its level object on in its first frame, the city at creation; the steps
    // serve both.
    run("step 2");
    // All ten objects are looked at, so a second level left on fails too: for i = 2 only number 2
    // may be active.
    for (int n = 0; n < 10; ++n) EXPECT_EQ(active(map.levelObject + std::to_string(n)), n == i) << n;
  }
};

TEST_F(LevelSelectionTest, OpensWithTheUnlockedLevelsPressableMarkedAndTheHighestSelected) {
  for (const Map& map : kMaps) {
    SCOPED_TRACE(map.name);
    run(fmt::format("set int {} 3", map.unlockedKey));
    open(map);
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(run("interactable " + level(map, i)), i <= 3 ? "1" : "0");
      EXPECT_EQ(active(level(map, i) + "/Mark"), i <= 3);
      EXPECT_EQ(active(level(map, i) + "/Lock"), i > 3);
      EXPECT_EQ(active(level(map, i) + "/Highlight/Selected"), i == 3);
    }
    expectDetails(map, 3);
    // Nothing was pressed: opening the panel alone stores the selected level.
    EXPECT_EQ(number(fmt::format("get int {}", map.currentKey)), 3);
  }
}

TEST_F(LevelSelectionTest, AnUnlockedLevelBeyondTheMapIsReportedOnceAndTheLastLevelOpens) {
  for (const Map& map : kMaps) {
    SCOPED_TRACE(map.name);
    // 57 lies past the last index, 9, so the selection falls back to 9 and logs one error.
    run(fmt::format("set int {} 57", map.unlockedKey));
    openMenu();
    run("tap Canvas/MainPanel/PlayButton");
    // Taken just before the tap that opens the selection, so only errors from opening it count.
    const size_t mark = logMark();
    run(std::string("tap Canvas/MapPanel/") + map.button);
    EXPECT_EQ(errorsSince(mark), 1u);
    EXPECT_EQ(run("interactable " + level(map, 9)), "1");
    expectDetails(map, 9);
    fightAndExpect(map, 9);
  }
}

TEST_F(LevelSelectionTest, AFreshProfileUnlocksAndMarksOnlyTheFirstLevel) {
  for (const Map& map : kMaps) {
    SCOPED_TRACE(map.name);
    open(map);
    EXPECT_EQ(run("interactable " + level(map, 0)), "1");
    EXPECT_EQ(run("interactable " + level(map, 1)), "0");
    EXPECT_TRUE(active(level(map, 0) + "/Mark"));
    EXPECT_FALSE(active(level(map, 1) + "/Mark"));
    EXPECT_EQ(run(std::string("text ") + map.panel + "/Coins"), "0");
    EXPECT_EQ(run(std::string("text ") + map.panel + "/Bullets"), "200");
    EXPECT_EQ(run(std::string("text ") + map.panel + "/PlayerName"), "Player");
  }
}

TEST_F(LevelSelectionTest, PressingALevelSelectsItOnItsMapWhicheverMapWasPlayedLast) {
  for (const Map& map : kMaps) {
    SCOPED_TRACE(map.name);
    run(fmt::format("set int {} 5", map.unlockedKey));
    open(map);
    // 3 - mode swaps 1 and 2. It is written after open(), so the press itself has to put the map's
    // own mode back.
    run(fmt::format("set int mode {}", 3 - map.mode));  // the other map was played last
    run("tap " + level(map, 2));
    EXPECT_EQ(number("get int mode"), map.mode);
    EXPECT_EQ(number(fmt::format("get int {}", map.currentKey)), 2);
    // The texts are already the new level's while the objectives are still hidden, so they can be
    // read before the blink ends.
    expectDetails(map, 2);
    EXPECT_TRUE(active(level(map, 2) + "/Highlight/Selected"));
    EXPECT_FALSE(active(level(map, 5) + "/Highlight/Selected"));
    // The objectives blink: hidden at the press, back 0.2 s later.
    EXPECT_FALSE(active(at(map, "Details/Star1")));
    run("wait 0.25");
    EXPECT_TRUE(active(at(map, "Details/Star1")));
    fightAndExpect(map, 2);
  }
}

// The selection opens on the highest unlocked level whatever is stored: with 4 unlocked and 9
// stored, the details show 4 and the fight has to store and play 4.
TEST_F(LevelSelectionTest, FightWithoutALevelPressPlaysTheLevelTheDetailsShow) {
  struct Case {
    int unlocked, stored;  // the highest unlocked level and the one stored by an earlier game
  };
  // A fresh profile; a level just won (the next one unlocked, the won one still stored); a stored level
  // the selection no longer shows.
  const Case cases[] = {{0, 0}, {1, 0}, {4, 9}};
  for (const Map& map : kMaps) {
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{} unlocked {} stored {}", map.name, c.unlocked, c.stored));
      start();
      run("set int profileset 1");
      run(fmt::format("set int {} {}", map.unlockedKey, c.unlocked));
      run(fmt::format("set int {} {}", map.currentKey, c.stored));
      open(map);
      expectDetails(map, c.unlocked);
      fightAndExpect(map, c.unlocked);
    }
  }
}

TEST_F(LevelSelectionTest, AFreshProfileReachesEveryLevelOfBothMapsThroughTheMenusAlone) {
  for (const Map& map : kMaps) {
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(fmt::format("{} {}", map.name, i));
      start();
      // No profileset here: the run starts at scene 0 and passes the privacy panel and the avatar
      // choice as a new player does.
      run("load 0");
      run("tap Canvas/PrivacyPanel/AcceptButton");
      run("wait 1");
      run("tap Canvas/TapButton");
      run("step 2");
      applyAvatar();
      run(fmt::format("set int {} {}", map.unlockedKey, i));  // as winning the levels before would
      run("tap Canvas/MainPanel/PlayButton");
      run(std::string("tap Canvas/MapPanel/") + map.button);
      run("tap " + level(map, i));
      fightAndExpect(map, i);
    }
  }
}

}  // namespace

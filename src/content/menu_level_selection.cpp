/*
 * Builds the contents of the two level selection panels, city and desert, with one template that
 * differs only in the screen component, the map's name and the scene to load. Each level becomes
 * one detail record and one button, and the screen finds both by the level's index, so its
 * parallel lists must grow in the same order. Clicks go back to the screen component by operation
 * name, with the level's index as argument. A loading panel is added last and handed to the screen
 * together with the scene it leads to.
 */
#include <fmt/format.h>

#include "content/level_scenes.h"
#include "content/menu_scenes.h"
#include "content/scenes.h"
#include "menus/level_selection.h"
#include "menus/main_menu_manager.h"
#include "platform/engine/ui/fill_animation.h"

namespace content {

namespace {

using engine::SceneObject;

constexpr glm::vec2 kCentre{0.5f, 0.5f};

// One level's button in a row of five over its map's art: its mark of a level reached (a star) and its
// lock in the corners, then its highlight, a strip under the button with the selection marker as its
// first child.
void addLevelButton(LevelSelectionScreen& screen, SceneObject& row, std::string_view map, int i) {
  // Column is i % 5 and row is i / 5. Level index 7 is column 2 of row 1, so it lands at x = -400
  // + 400 = 0 and y = -60 + 140 = 80.
  const glm::vec2 at{-400.f + 200.f * static_cast<float>(i % 5), -60.f + 140.f * static_cast<float>(i / 5)};
  engine::ui::Button& button =
      addButton(row, fmt::format("Level_{}", i), fmt::format("{:02}", i + 1), kCentre, at, {160.f, 100.f});
  button.onClick.add(screen, "OnLevelClick", i);
  SceneObject& level = button.object();
  // The picture uses the index from zero while the caption counts from one: the first city button
  // reads "01" and shows "level_city_0".
  level.get<engine::ui::Image>()->picture = fmt::format("level_{}_{}", map, i);
  // This list, missiOnUI, levelsLock and levelClickImages each gain one entry per call. Entry i of
  // each belongs to level i only if the buttons are added in level order, without gaps.
  screen.levels.emplace_back(level);

  LevelSelectionScreen::MissiOnUI marks;
  SceneObject& mark = addUi(level, "Mark", {1.f, 0.f}, {-18.f, 18.f}, {32.f, 32.f});
  mark.add<engine::ui::Image>().picture = "mark_star";
  // The star starts hidden and the lock below starts visible, so a button looks locked until the
  // screen changes it.
  mark.setActive(false);
  marks.image1 = mark;
  screen.missiOnUI.push_back(marks);
  SceneObject& lock = addUi(level, "Lock", {0.f, 0.f}, {20.f, 20.f}, {32.f, 32.f});
  lock.add<engine::ui::Image>().picture = "level_lock";
  screen.levelsLock.emplace_back(lock);

  SceneObject& highlight = addUi(level, "Highlight", {0.5f, 1.f}, {0.f, 14.f}, {160.f, 12.f});
  highlight.add<engine::ui::Image>().picture = "highlight_strip";
  addUi(highlight, "Selected", kCentre, {0.f, 0.f}, {24.f, 24.f}).add<engine::ui::Image>().picture =
      "indicator_on";
  // The marker is the highlight's only child here, so front() is the object just added. Another
  // child must come after it to keep it first. The strip itself stays active.
  highlight.children().front()->setActive(false);
  screen.levelClickImages.emplace_back(highlight);
}

// `Screen` has to derive from LevelSelectionScreen, since addLevelButton takes it as one and the
// shared fields are filled through it.
template <typename Screen>
void buildLevelSelection(SceneObject& panel, MainMenuManager& menu, const std::vector<LevelInfo>& levels,
                         const std::vector<int>& xp, const MenuData& data, std::string_view mapName,
                         std::string_view levelScene) {
  Screen& screen = panel.add<Screen>();
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelInfo& level = levels[i];
    LevelSelectionScreen::MissiOnDetail detail;
    detail.LevelName = level.name;
    detail.Star1 = level.objectives[0];
    detail.Star2 = level.objectives[1];
    detail.Star3 = level.objectives[2];
    // at() throws when the experience list is shorter than the level list, so both must cover the
    // same levels. The objectives above are indexed without a check and need three entries per
    // level.
    detail.Level_Xp = xp.at(i);
    // The coins announced are the mission reward the level pays.
    detail.Level_Coins = level.missionReward;
    screen.missiOnDetail.push_back(std::move(detail));
  }

  // The player's card and stocks along the top.
  screen.allAvatar = data.avatars;
  screen.playerAvatar =
      addUi(panel, "PlayerAvatar", {0.f, 0.f}, {60.f, 60.f}, {80.f, 80.f}).add<engine::ui::Image>();
  screen.playerName = addLabel(panel, "PlayerName", "", {0.f, 0.f}, {260.f, 40.f}, {260.f, 40.f});
  addStockLabels(panel, screen.totalCashtext, screen.totalBulletsText, screen.totalhealthPacktext);

  // The row has room for two lines of five: the buttons span -480 to 480 across and -110 to 130
  // down, within half sizes of 500 and 130. A third line would be centred at 220, outside the row.
  SceneObject& row = addUi(panel, "Levels", {0.5f, 0.4f}, {0.f, 0.f}, {1000.f, 260.f});
  for (int i = 0; i < static_cast<int>(levels.size()); ++i) addLevelButton(screen, row, mapName, i);

  SceneObject& details = addUi(panel, "Details", {0.5f, 0.8f}, {0.f, 0.f}, {1000.f, 160.f});
  screen.Star1 = addLabel(details, "Star1", "", {0.f, 0.f}, {260.f, 30.f}, {500.f, 36.f});
  screen.Star2 = addLabel(details, "Star2", "", {0.f, 0.f}, {260.f, 70.f}, {500.f, 36.f});
  screen.Star3 = addLabel(details, "Star3", "", {0.f, 0.f}, {260.f, 110.f}, {500.f, 36.f});
  // Caption and number meet without a gap: the caption's right edge is -400 + 40 = -360, and the
  // number's left edge is -280 - 80 = -360. Changing one width means moving its neighbour.
  addCaption(details, "XPCaption", "XP", {1.f, 0.f}, {-400.f, 40.f}, {80.f, 36.f});
  screen.XP = addLabel(details, "XP", "", {1.f, 0.f}, {-280.f, 40.f}, {160.f, 36.f});
  addCaption(details, "CoinsCaption", "Coins", {1.f, 0.f}, {-400.f, 90.f}, {80.f, 36.f});
  screen.Coins = addLabel(details, "Coins", "", {1.f, 0.f}, {-280.f, 90.f}, {160.f, 36.f});
  addButton(details, "FightButton", "Fight", {1.f, 0.5f}, {-100.f, 0.f}, {160.f, 80.f})
      .onClick.add(screen, "LetsFight");
  addBackButton(panel, menu, kMapScreen);

  // The loading panel over the screen; its bar fills by its own animation while the level scene loads.
  SceneObject& loading = addMenuPanel(panel, "Loading");
  addLabel(loading, "Text", "Loading...", {0.5f, 0.75f}, {0.f, 0.f});
  auto& bar = addFillBar(loading, "Bar", "loading_bar", {0.5f, 0.85f}, {0.f, 0.f}, {800.f, 24.f});
  // The animation and the Loading component sit on the same panel and both point at this one bar,
  // which is why the bar is made before either. The panel stays inactive, as addMenuPanel leaves
  // it.
  auto& fill = loading.add<engine::ui::FillAnimation>();
  fill.image = bar;
  fill.seconds = data.loadingBarSeconds;
  auto& loader = loading.add<Loading>();
  loader.filler = bar;
  loader.SceneName = std::string(levelScene);
  screen.loading = loading;
}

}  // namespace

// Both panels must already exist; this only fills them. Each map's levels, experience list,
// picture name and scene name have to be passed as a matching set, because the template can't tell
// a mixed-up pair.
void buildLevelSelections(engine::SceneObject& city, engine::SceneObject& desert, MainMenuManager& menu,
                          const LevelData& levels, const MenuData& data) {
  buildLevelSelection<LevelSelection>(city, menu, levels.city, data.cityXp, data, "city", kCityLevelName);
  buildLevelSelection<LevelSelectionDesert>(desert, menu, levels.desert, data.desertXp, data, "desert",
                                            kDesertLevelName);
}

}  // namespace content

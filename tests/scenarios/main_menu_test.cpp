/*
 * Drives the main menu through text commands and checks what its labels, pictures, panels, links
 * and log lines show for a given stored profile. The fixture's constructor starts each test on an
 * empty in-memory profile. Stored values are written before openMenu loads the scene, or, for the
 * daily reward, followed by a call that refreshes the labels. Tests that go straight to the hub's
 * buttons store profileset 1 first, because without it the menu opens on the first run's avatar
 * panel.
 */
#include <gtest/gtest.h>

#include "menu_scenario.h"
#include "menus/main_menu_manager.h"
#include "menus/sound_manager.h"

namespace {

using menu_testing::MenuScenario;

class MainMenu : public MenuScenario {
 protected:
  std::string card(std::string_view part) {
    return run("text Canvas/MainPanel/ProfileCard/" + std::string(part));
  }
  std::string header(std::string_view part) { return run("text Canvas/Header/" + std::string(part)); }
  // A missing object fails here and still gives an empty string, as does an object without an
  // Image, so the caller's comparison fails as well instead of reading through null.
  std::string picture(std::string_view path) {
    engine::SceneObject* object = world->find(path);
    EXPECT_NE(object, nullptr) << path;
    auto* image = object ? object->get<engine::ui::Image>() : nullptr;
    return image ? image->picture : std::string();
  }
};

// No key is written first, so these are the values the menu shows for absent entries. The level
// counts from zero in the profile, hence "1" and "01".
TEST_F(MainMenu, AFreshProfileShowsWhatItHoldsInTheHeaderAndOnTheCard) {
  openMenu();
  EXPECT_EQ(header("Coins"), "0");
  EXPECT_EQ(header("Bullets"), "200");
  EXPECT_EQ(header("HealthPacks"), "0");
  EXPECT_EQ(card("Name"), "Player");
  EXPECT_EQ(card("Kills"), "0");
  EXPECT_EQ(card("Deaths"), "0");
  EXPECT_EQ(card("Health"), "100");
  EXPECT_EQ(card("Level"), "1");
  EXPECT_EQ(run("text Canvas/MainPanel/Chapters/CityLevels"), "01");
  EXPECT_EQ(run("text Canvas/MainPanel/Chapters/DesertLevels"), "01");
  EXPECT_EQ(picture("Canvas/MainPanel/ProfileCard/Avatar"), "avatar_0");
}

// LevelNo drives the card and the city chapter, LevelNoD the desert one. With 3 and 7 stored, the
// card reads "4" unpadded and the chapters "04" and "08"; 9 gives "10" without a further zero.
TEST_F(MainMenu, TheCardAndTheChaptersShowOneLevelNumberCountedFromOne) {
  struct Case {
    int levelNo, levelNoD;
    const char *card, *city, *desert;
  };
  const Case cases[] = {{0, 0, "1", "01", "01"}, {3, 7, "4", "04", "08"}, {9, 9, "10", "10", "10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelNo);
    run("set int LevelNo " + std::to_string(c.levelNo));
    run("set int LevelNoD " + std::to_string(c.levelNoD));
    openMenu();
    EXPECT_EQ(card("Level"), c.card);
    EXPECT_EQ(run("text MainMenuManager.chapter1_Levels"), c.city);
    EXPECT_EQ(run("text MainMenuManager.chapter2_Levels"), c.desert);
  }
}

// The Health key holds a 0 or 1 flag, not a health figure, so a card that printed it would show
// "0" or "1" here.
TEST_F(MainMenu, TheCardShowsFullHealthWhateverTheShopsVideoFlagHolds) {
  for (int flag : {0, 1}) {
    run("set int Health " + std::to_string(flag));
    openMenu();
    EXPECT_EQ(card("Health"), "100");
  }
}

TEST_F(MainMenu, StoredValuesTheMenuCannotUseGiveAnErrorLineAndAUsableMenu) {
  struct Case {
    const char* key;
    int value;
    const char* city;  // the city chapter label
  };
  // Level numbers are held to the ends of the range: 57 shows as "10" and -4 as "01". Avatar 99
  // falls back to avatar_0, which the other rows expect too as they store no avatar.
  const Case cases[] = {
      {"Avatar", 99, "01"}, {"LevelNo", 57, "10"}, {"LevelNo", -4, "01"}, {"quality", -1, "01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.key, c.value));
    // A new run per case, so that one bad value is not still stored when the next is tried.
    start();
    run("set int profileset 1");
    run(fmt::format("set int {} {}", c.key, c.value));
    // Taken before the menu loads, because the error lines are written while it opens.
    const size_t mark = logMark();
    openMenu();
    EXPECT_GE(errorsSince(mark), 1u);
    EXPECT_EQ(picture("Canvas/MainPanel/ProfileCard/Avatar"), "avatar_0");
    EXPECT_EQ(run("text MainMenuManager.chapter1_Levels"), c.city);
    // Every screen still opens, and a level can still be chosen and fought.
    run("tap Canvas/MainPanel/SettingsButton");
    EXPECT_TRUE(active("Canvas/SettingsPanel"));
    run("tap Canvas/SettingsPanel/BackButton");
    run("tap Canvas/MainPanel/ProfileCard/EditButton");
    EXPECT_TRUE(active("Canvas/AvatarPanel"));
    run("tap Canvas/AvatarPanel/ApplyButton");
    run("wait 2.1");
    run("tap Canvas/MainPanel/PlayButton");
    run("tap Canvas/MapPanel/CityButton");
    EXPECT_TRUE(active("Canvas/CityLevelsPanel"));
    run("tap Canvas/CityLevelsPanel/Details/FightButton");
    run("wait 2");
    EXPECT_EQ(scene(), "CityLevel 2");
  }
}

TEST_F(MainMenu, StoreLinksOpenTheirAddressesAndRatingIsRemembered) {
  run("set int profileset 1");
  openMenu();
  std::vector<std::string> opened;
  // Replaces the opener with one that records addresses in tapping order, so the whole list can be
  // compared at the end.
  world->app().setUrlOpener([&](const std::string& url) { opened.push_back(url); });
  run("tap Canvas/MainPanel/RateButton");
  EXPECT_EQ(number("get int rate"), 1);
  run("tap Canvas/MainPanel/MoreGamesButton");
  run("tap Canvas/MainPanel/MarrowgateButton");
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "market://details?id=" + world->app().identifier(),
                        "https://store.example.com/store/apps/dev?id=GravefireStudio",
                        "https://store.example.com/store/apps/details?id=com.gravefire.marrowgate",
                    }));
}

// Space, &, =, ; and # come out percent-encoded, while - and ~ stay as they are. Left raw, the &
// would begin another query parameter and the # would cut the id short.
TEST_F(MainMenu, AnIdFromTheDataAddsNothingToTheAddressButItself) {
  run("set int profileset 1");
  openMenu();
  std::vector<std::string> opened;
  world->app().setUrlOpener([&](const std::string& url) { opened.push_back(url); });
  // Changed after the menu has opened: the address is built from the field at the tap.
  world->findObjectOfType<MainMenuManager>()->developerId = "a b&c=1;rm -rf ~#x";
  run("tap Canvas/MainPanel/MoreGamesButton");
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "https://store.example.com/store/apps/dev?id=a%20b%26c%3D1%3Brm%20-rf%20~%23x"}));
}

TEST_F(MainMenu, TheMenuIsLiveWhileItShowsAndAWindowKeptAcrossLoadsNeverReachesAGoneOne) {
  EXPECT_EQ(MainMenuManager::Live(*world), nullptr);
  openMenu();
  MainMenuManager* first = MainMenuManager::Live(*world);
  ASSERT_NE(first, nullptr);
  run("load 2");
  EXPECT_EQ(MainMenuManager::Live(*world), nullptr);
  openMenu();
  // Compared with the component in the scene and not with first, whose object went with its scene
  // and whose address may be used again.
  MainMenuManager* second = MainMenuManager::Live(*world);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second, world->findObjectOfType<MainMenuManager>());
}

TEST_F(MainMenu, TheDailyRewardsCountdownDayCounterSliderAndBadgeFollowTheReward) {
  run("set int profileset 1");
  openMenu();
  EXPECT_TRUE(active("Canvas/MainPanel/DailyReward/Badge"));  // a fresh profile claims day 1 at once
  struct Case {
    int day, available;
  };
  // The keys are written behind the open menu's back, so the labels follow only through the
  // UpdateDailyReward call. Day 3 with available 1 shows the badge; day 4 with 0 hides it.
  for (const Case c : {Case{3, 1}, Case{4, 0}}) {
    run(fmt::format("set int Day {}", c.day));
    run(fmt::format("set int available {}", c.available));
    run("call MainMenuManager UpdateDailyReward 05:04:03");
    EXPECT_EQ(run("text MainMenuManager.timeToNextReward"), "05:04:03 ");
    EXPECT_EQ(run("text MainMenuManager.DayRewardRecevied"), std::to_string(c.day));
    EXPECT_EQ(world->find("Canvas/MainPanel/DailyReward/DaySlider")->get<engine::ui::Slider>()->value(),
              static_cast<float>(c.day));
    EXPECT_EQ(active("Canvas/MainPanel/DailyReward/Badge"), c.available == 1);
  }
}

TEST_F(MainMenu, EachMenuButtonShowsItsPanelAloneWithAClick) {
  run("set int profileset 1");
  openMenu();
  // A panel's position is the number passed to ShowGameScreens, so this order must match the
  // menu's own.
  const char* panels[] = {"MainPanel",   "MapPanel",  "CityLevelsPanel", "DesertLevelsPanel",
                          "WeaponPanel", "ShopPanel", "SettingsPanel",   "AvatarPanel"};
  SoundManager& sound = *world->findShared<SoundManager>();
  for (int shown = 0; shown < 8; ++shown) {
    const std::uint64_t clicks = sound.audioSourceBtnClicks->oneShotCount(sound.btnClick);
    run(fmt::format("call MainMenuManager ShowGameScreens {}", shown));
    EXPECT_GE(sound.audioSourceBtnClicks->oneShotCount(sound.btnClick), clicks + 1);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(active(std::string("Canvas/") + panels[i]), i == shown) << panels[i];
  }
  // 8 is one past the last panel: it logs a single error and leaves panel 7, shown by the loop's
  // last pass, in place.
  const size_t mark = logMark();
  run("call MainMenuManager ShowGameScreens 8");
  EXPECT_EQ(errorsSince(mark), 1u);
  EXPECT_TRUE(active("Canvas/AvatarPanel"));  // the menu stays as it was
}

}  // namespace

#include <gmock/gmock.h>

#include "level/activate_map_elements.h"
#include "level/level_handler.h"
#include "level/level_scenario.h"
#include "menus/sound_manager.h"
#include "platform/packages/map_marker.h"

namespace {

using level_testing::LevelScenario;
using ::testing::HasSubstr;

using LevelStartTest = LevelScenario;

TEST_F(LevelStartTest, AFreshProfileStartsCityLevelZeroWithTheReaderDefaults) {
  run("load 2");  // no "mode", no "CurrentLevel": nothing stored at all
  EXPECT_EQ(run("scene"), "CityLevel 2");
  EXPECT_EQ(run("active CityLevel_0"), "1");  // the city switches its level on at creation
  EXPECT_EQ(run("active CityScenery_0"), "1");
  EXPECT_EQ(run("active CityRoad_0"), "1");
  EXPECT_EQ(run("active CityLevel_1"), "0");
  run("step 1");

  EXPECT_EQ(world->audio().listenerVolume(), 1.f);
  const auto* music = world->findShared<SoundManager>()->audioSourceMusic.get();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip, "music_gameplay");

  EXPECT_EQ(run("field GamePlayController.isAutoFire"), "0");
  EXPECT_EQ(run("active Canvas/AutoFireButton/Off"), "1");
  EXPECT_EQ(run("active Canvas/AutoFireButton/On"), "0");
  EXPECT_EQ(run("interactable Canvas/ShootButton"), "1");
  EXPECT_EQ(run("text Canvas/HealthPacks"), "0");
  EXPECT_EQ(run("field Slider.value"), "0");
  EXPECT_EQ(run("text Canvas/PlayerName"), "Player");
  EXPECT_EQ(picture("Canvas/PlayerAvatar"), "avatar_0");
  EXPECT_EQ(number("get int gun0"), 1);
  EXPECT_EQ(number("get int headShot -1"), 0);
  EXPECT_EQ(number("get int totalZombies"), 3);
  EXPECT_EQ(run("text Canvas/TotalZombies"), "3");

  // The stored totals join the store at 0.1 s; the coins are shown then.
  run("step 4");
  EXPECT_EQ(store(0), 0);
  EXPECT_EQ(store(3), 0);
  run("step 3");
  EXPECT_EQ(store(0), 200);
  EXPECT_EQ(store(3), 5);
  EXPECT_EQ(run("text Canvas/Coins"), "0");

  // "TotalBullets" is written back once the held weapon is found, at 1 s.
  run("wait 0.8");
  EXPECT_EQ(number("get int TotalBullets -1"), -1);
  EXPECT_EQ(run("text Canvas/AmmoCount"), "");
  run("wait 0.1");
  EXPECT_EQ(number("get int TotalBullets -1"), 200);
  EXPECT_EQ(run("text Canvas/AmmoCount"), "12");
  EXPECT_EQ(run("text Canvas/TotalAmmo"), "200");

  // With no "mode" stored, readers that serve both maps look for the desert's controller.
  std::vector<std::string> errors;
  for (const auto& line : world->log().memory().linesSince(0)) {
    if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
  }
  EXPECT_THAT(errors, ::testing::ElementsAre(
                          "EnemyRayCast: the desert is being played but there is no GamePlay_Desert"));
}

TEST_F(LevelStartTest, StoredSettingsShapeTheStart) {
  run("set int AutoFire 1");
  run("set int Sound 0");
  run("set float sentivitySliderValue 1.5");
  run("set int HealthPack 3");
  run("set text Name Zed");
  run("set int Avatar 2");
  loadCity();
  run("step 1");
  EXPECT_EQ(world->audio().listenerVolume(), 0.f);
  EXPECT_FALSE(world->findShared<SoundManager>()->audioSourceMusic->isPlaying());
  EXPECT_EQ(run("active Canvas/AutoFireButton/On"), "1");
  EXPECT_EQ(run("active Canvas/AutoFireButton/Off"), "0");
  EXPECT_EQ(run("interactable Canvas/ShootButton"), "0");
  EXPECT_EQ(run("field Slider.value"), "1.5");
  EXPECT_EQ(run("text Canvas/HealthPacks"), "3");
  EXPECT_EQ(run("text Canvas/PlayerName"), "Zed");
  EXPECT_EQ(picture("Canvas/PlayerAvatar"), "avatar_2");

  // The first press turns the stored auto-fire off; the choice is not stored.
  run("tap Canvas/AutoFireButton");
  EXPECT_EQ(run("field GamePlayController.isAutoFire"), "0");
  EXPECT_EQ(run("interactable Canvas/ShootButton"), "1");
  EXPECT_EQ(number("get int AutoFire"), 1);

  // The sensitivity slider stores its value and the look speed follows at once.
  auto& look = one<shooter::CameraLook>();
  EXPECT_EQ(look.lookSpeed(), glm::vec2(look.baseSpeedX + 1.5f, look.baseSpeedY + 1.5f));
  const size_t mark = logMark();
  run("call Slider SetValue 3");
  EXPECT_EQ(real("get float sentivitySliderValue"), 3.f);
  EXPECT_EQ(logCount("senstivity 3", mark), 1u);
  EXPECT_EQ(look.lookSpeed(), glm::vec2(look.baseSpeedX + 3.f, look.baseSpeedY + 3.f));

  // The sound button reads 0 when nothing is stored; here "Sound" is 0, so it turns sound on.
  run("tap Canvas/SoundButton");
  EXPECT_EQ(number("get int Sound"), 1);
  EXPECT_EQ(world->audio().listenerVolume(), 1.f);
  EXPECT_TRUE(world->findShared<SoundManager>()->audioSourceMusic->isPlaying());
  EXPECT_EQ(run("active Canvas/SoundButton/On"), "1");
  run("tap Canvas/SoundButton");
  EXPECT_EQ(number("get int Sound"), 0);
  EXPECT_EQ(world->audio().listenerVolume(), 0.f);
  EXPECT_EQ(run("active Canvas/SoundButton/Off"), "1");
}

TEST_F(LevelStartTest, ALevelStartedWithSoundOnAfterASilentOneIsHeard) {
  run("set int Sound 0");
  loadCity();
  run("step 1");
  ASSERT_EQ(world->audio().listenerVolume(), 0.f);
  // The sound button's mark says what is heard.
  EXPECT_EQ(run("active Canvas/SoundButton/On"), "0");
  EXPECT_EQ(run("active Canvas/SoundButton/Off"), "1");
  // Sound switched on elsewhere (the settings panel) between two levels.
  run("set int Sound 1");
  loadDesert();
  run("step 1");
  EXPECT_EQ(world->audio().listenerVolume(), 1.f);
  EXPECT_TRUE(world->findShared<SoundManager>()->audioSourceMusic->isPlaying());
  EXPECT_EQ(run("active Canvas/SoundButton/On"), "1");
  EXPECT_EQ(run("active Canvas/SoundButton/Off"), "0");
}

TEST_F(LevelStartTest, ALevelWithFiveSpawnMarkersCreatesFiveZombiesWhateverItsKillTarget) {
  loadCity(2);
  EXPECT_EQ(run("count NPC_Zombie_AI"), "0");  // the handler creates them on its own first frame
  run("step 1");
  EXPECT_EQ(run("count NPC_Zombie_AI"), "5");
  EXPECT_EQ(run("field LevelHandler#2.noOffZombies"), "4");
  EXPECT_EQ(number("get int totalZombies"), 4);
  EXPECT_EQ(run("field GamePlayController.levelHandler"), "CityLevel_2");
  // The player stands on the level's start marker.
  EXPECT_EQ(one<shooter::ShooterManager>().object().transform().position(),
            world->find("PlayerStart_2")->transform().position());
  // "totalZombies" is written on every start, also after an abandoned level.
  loadCity(0);
  run("step 1");
  EXPECT_EQ(number("get int totalZombies"), 3);
}

TEST_F(LevelStartTest, TheDesertUsesItsOwnKeysAndSwitchesItsLevelOnAtTheFirstFrame) {
  run("set int CurrentLevel 5");
  loadDesert(2);
  EXPECT_EQ(run("count GamePlayController"), "0");
  EXPECT_EQ(run("count GamePlay_Desert"), "1");
  EXPECT_EQ(run("field GamePlay_Desert.levelsChapter1"), "");
  EXPECT_EQ(run("active DesertLevel_2"), "0");
  run("step 1");
  EXPECT_EQ(run("active DesertLevel_2"), "1");
  EXPECT_EQ(run("active DesertLevel_5"), "0");
  EXPECT_EQ(run("field GamePlay_Desert.levelHandler"), "DesertLevel_2");
  EXPECT_EQ(one<shooter::ShooterManager>().object().transform().position(),
            world->find("PlayerStart_2")->transform().position());
  run("step 1");
  EXPECT_EQ(run("count NPC_Zombie_AI"), "5");
  run("step 1");
  EXPECT_EQ(run("field NPC_Zombie_AI.playControllerD"), "GameController");
  EXPECT_EQ(run("field NPC_Zombie_AI.playController"), "");
  EXPECT_EQ(run("field EnemyRayCast.playControllerD"), "GameController");

  // The zoom button flips the aiming view; shots leave it alone and write no "DoShots".
  run("call GamePlay_Desert ZoomGun");
  EXPECT_EQ(run("field ShooterManager.alwaysAim"), "1");
  run("tap Canvas/ZoomButton");
  EXPECT_EQ(run("field ShooterManager.alwaysAim"), "0");
  run("wait 1");
  const size_t mark = logMark();
  run("fire");
  run("step 1");
  EXPECT_EQ(held().loaded, 11);
  EXPECT_EQ(logCount("DoShots", mark), 0u);
  EXPECT_EQ(run("field ShooterManager.alwaysAim"), "0");
}

TEST_F(LevelStartTest, TheCityAimsOnItsFirstShotAndIgnoresTheZoomButton) {
  loadCity();
  run("wait 1.1");
  run("tap Canvas/ZoomButton");
  EXPECT_EQ(run("field ShooterManager.alwaysAim"), "0");
  const size_t mark = logMark();
  run("tap Canvas/ShootButton");
  run("step 1");
  EXPECT_EQ(held().loaded, 11);
  EXPECT_EQ(logCount("DoShots", mark), 1u);
  EXPECT_EQ(logCount("hasAmmotrue", mark), 1u);
  EXPECT_EQ(run("field ShooterManager.alwaysAim"), "1");
}

TEST_F(LevelStartTest, OpeningTheMapFreezesTheLevelAndMarksEveryZombieAFifthOfASecondLater) {
  loadCity(2);
  run("step 3");
  ASSERT_EQ(run("count NPC_Zombie_AI"), "5");
  // One zombie is gone before the map opens: only the living are marked.
  world->destroy(world->findObjectsOfType<NPC_Zombie_AI>().back()->object());
  run("step 1");

  run("tap Canvas/MapButton");
  EXPECT_EQ(world->time().scale(), 0.f);
  EXPECT_EQ(run("active Canvas/MapPanel"), "1");
  const double frozenAt = world->time().time();
  const size_t mark = logMark();
  auto markers = [&] {
    int on = 0;
    for (auto* zombie : world->findObjectsOfType<NPC_Zombie_AI>()) {
      auto* marker = zombie->object().get<packages::MapMarker>();
      on += marker->enabled() && marker->isActive ? 1 : 0;
    }
    return on;
  };
  run("wait 0.15");
  EXPECT_EQ(markers(), 0);
  run("wait 0.06");
  EXPECT_EQ(markers(), 4);
  EXPECT_EQ(logCount("zombies 4", mark), 1u);
  EXPECT_EQ(one<ActivateMapElements>().nPC_Zombie_AIs.size(), 4u);
  run("step 1");
  EXPECT_EQ(world->find("Canvas/MapPanel/Markers")->children().size(), 4u);
  EXPECT_EQ(world->time().time(), frozenAt);

  // Closing the map lets time run again and takes every marker off it.
  run("tap Canvas/MapPanel/CloseButton");
  EXPECT_EQ(world->time().scale(), 1.f);
  EXPECT_EQ(run("active Canvas/MapPanel"), "0");
  EXPECT_EQ(markers(), 0);
  run("step 1");
  EXPECT_TRUE(world->find("Canvas/MapPanel/Markers")->children().empty());
  EXPECT_GT(world->time().time(), frozenAt);
}

// A damaged profile: each stored index outside its list gives an error line and a level that plays.
TEST_F(LevelStartTest, StoredIndicesOutsideTheirListsAreRefusedAndTheLevelPlays) {
  struct Case {
    const char* key;
    int value;
    const char* error;
  };
  const Case cases[] = {
      {"CurrentLevel", 42, "profile: \"CurrentLevel\" holds 42, outside 0..9"},
      {"Avatar", -3, "profile: \"Avatar\" holds -3, outside 0..5"},
      {"CurrentGun", 6, "profile: \"CurrentGun\" holds 6, outside 0..5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    restart();
    run("set int mode 1");
    run(fmt::format("set int {} {}", c.key, c.value));
    run("load 2");
    run("wait 1.1");
    std::vector<std::string> errors;
    for (const auto& line : world->log().memory().linesSince(0)) {
      if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    }
    EXPECT_THAT(errors, ::testing::ElementsAre(c.error));

    EXPECT_EQ(run("active CityLevel_0"), "1");
    EXPECT_EQ(run("count NPC_Zombie_AI"), "3");
    EXPECT_EQ(picture("Canvas/PlayerAvatar"), "avatar_0");
    EXPECT_EQ(held().object().name(), "vPistol");
    EXPECT_EQ(run("text Canvas/AmmoCount"), "12");
    run("fire");
    run("step 1");
    EXPECT_EQ(run("text Canvas/AmmoCount"), "11");
    // The level that was played is the one stored, so its end reads the right level.
    EXPECT_EQ(number("get int CurrentLevel"), 0);
  }
}

// A damaged look sensitivity reaches the camera within the sliders' range, with an error line.
TEST_F(LevelStartTest, AStoredSensitivityOutsideTheSlidersIsReadAsTheirNearestEnd) {
  const struct {
    const char* stored;
    const char* used;
    const char* error;
  } cases[] = {
      {"1e30", "5", "\"sentivitySliderValue\" 1e+30 is outside 0..5; 5 is used"},
      {"-2", "0", "\"sentivitySliderValue\" -2 is outside 0..5; 0 is used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    restart();
    run("set int mode 1");
    run(std::string("set float sentivitySliderValue ") + c.stored);
    loadCity();
    run("step 1");
    std::vector<std::string> errors;
    for (const auto& line : world->log().memory().linesSince(0)) {
      if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    }
    EXPECT_THAT(errors, ::testing::ElementsAre(c.error));
    EXPECT_EQ(run("field Slider.value"), c.used);
    // The stored value is the player's to change, not the game's to rewrite.
    EXPECT_EQ(run("get float sentivitySliderValue"), c.stored == std::string("1e30") ? "1e+30" : c.stored);
  }
}

}  // namespace

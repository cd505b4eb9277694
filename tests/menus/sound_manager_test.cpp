/*
 * Checks that a world keeps one shared sound player: the first SoundManager survives scene loads,
 * while objects bringing a later one vanish once frames have run. The Sound fixture registers two
 * scenes whose builders call addPlayer, so every load brings another candidate. The tests then
 * compare what findShared returns with the objects that remain, and read the played clips from the
 * two audio sources.
 */
#include <gtest/gtest.h>

#include "menus/sound_manager.h"

namespace {

// With withSources false both source pointers stay as the component was constructed, which is the
// setup for a player that has nothing to play through.
engine::SceneObject& addPlayer(engine::World& w, const std::string& name, bool withSources = true) {
  auto& root = w.createObject(name);
  auto& sound = root.add<SoundManager>();
  if (withSources) {
    sound.audioSourceMusic = &root.createChild("Music").add<engine::AudioSource>();
    sound.audioSourceBtnClicks = &root.createChild("Effects").add<engine::AudioSource>();
  }
  sound.mainMenu = "menu";
  sound.gamePlay = "gameplay";
  sound.btnClick = "click";
  sound.gameFail = "fail";
  return root;
}

struct Sound : ::testing::Test {
  engine::World world;
  Sound() {
    world.scenes().add(0, "menu", [](engine::World& w) { addPlayer(w, "first"); });
    world.scenes().add(1, "level", [](engine::World& w) { addPlayer(w, "second"); });
  }
};

TEST_F(Sound, TheFirstCopyStaysTheSharedInstanceAcrossLoadsAndLaterCopiesGo) {
  world.loadNow(0);
  SoundManager* first = world.findShared<SoundManager>();
  ASSERT_NE(first, nullptr);
  first->PlayMainMenuSound();
  // Scene 0 is loaded again in the middle, so one of the copies is also called "first". Only the
  // count of SoundManager objects can catch that one, because the lookup of "second" would miss
  // it.
  for (int scene : {1, 0, 1}) {
    world.load(scene);
    world.stepFrames(2);
    EXPECT_EQ(world.findShared<SoundManager>(), first);
    EXPECT_EQ(world.findObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(world.find("second"), nullptr);
  }
  EXPECT_TRUE(first->audioSourceMusic->isPlaying());
  EXPECT_EQ(first->audioSourceMusic->clip, "menu");
  // Still one play after three loads: the music neither stopped nor started over when the copies
  // came and went.
  EXPECT_EQ(first->audioSourceMusic->playCount(), 1u);
}

TEST_F(Sound, OperationsPlayTheirClipsAndEvenSilencedTheyRun) {
  world.loadNow(0);
  SoundManager* sound = world.findShared<SoundManager>();
  world.audio().setListenerVolume(0.f);
  sound->PlayGamePlaySound();
  sound->ButtonClick();
  sound->PlayGameFail();
  EXPECT_EQ(sound->audioSourceMusic->clip, "gameplay");
  // Two one-shots are the click and the fail sound. The gameplay clip went to the music source and
  // is not counted here.
  EXPECT_EQ(sound->audioSourceBtnClicks->oneShotCount(), 2u);
  EXPECT_EQ(sound->audioSourceBtnClicks->oneShotCount("click"), 1u);
  EXPECT_EQ(sound->audioSourceBtnClicks->lastOneShot(), "fail");
}

TEST_F(Sound, WithoutSourcesEveryOperationDoesNothing) {
  addPlayer(world, "bare", false);
  SoundManager* sound = world.findShared<SoundManager>();
  ASSERT_NE(sound, nullptr);
  for (const char* op : {"PlayMainMenuSound", "PlayGamePlaySound", "ButtonClick", "UiSlides", "GamePlayStart",
                         "PlayGameComplete", "PlayGameFail", "PlayerDie"}) {
    EXPECT_TRUE(sound->invoke(op)) << op;
  }
}

TEST(SoundInstance, EachWorldKeepsItsOwnSharedPlayer) {
  engine::World menu;
  engine::World level;
  addPlayer(menu, "menu player");
  EXPECT_EQ(level.findShared<SoundManager>(), nullptr);
  // The menu world's player does not make the level world's first player a copy.
  addPlayer(level, "level player");
  // One frame in each world gives a wrongly detected copy the chance to be removed before the
  // checks.
  menu.step();
  level.step();
  ASSERT_NE(menu.findShared<SoundManager>(), nullptr);
  ASSERT_NE(level.findShared<SoundManager>(), nullptr);
  EXPECT_EQ(&menu.findShared<SoundManager>()->object(), menu.find("menu player"));
  EXPECT_EQ(&level.findShared<SoundManager>()->object(), level.find("level player"));
  // A second player in one world is a copy there and leaves the other world's player alone.
  addPlayer(level, "level copy");
  level.step();
  EXPECT_EQ(level.find("level copy"), nullptr);
  EXPECT_EQ(&level.findShared<SoundManager>()->object(), level.find("level player"));
  EXPECT_EQ(menu.findObjectsOfType<SoundManager>().size(), 1u);
}

}  // namespace

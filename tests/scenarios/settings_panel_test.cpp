/*
 * Drives the menu's settings panel with text commands and checks each setting from several sides:
 * the stored value, the objects shown on the panel, and the effect on the running world, such as
 * listener volume or quality level. Tests that start from stored values write them before opening
 * the menu, because the quality is applied before the panel opens. Counters for clicks, music
 * starts and errors are read first as a baseline and then compared by difference.
 */
#include <gtest/gtest.h>

#include "menu_scenario.h"
#include "menus/sound_manager.h"

namespace {

using menu_testing::MenuScenario;

class SettingsPanel : public MenuScenario {
 protected:
  // With this flag unset, the menu opens on the avatar panel with MainPanel hidden, and the
  // settings button could not be reached.
  SettingsPanel() { run("set int profileset 1"); }
  // A failed ASSERT leaves only this helper; the calling test still runs on.
  void openSettings() {
    openMenu();
    run("tap Canvas/MainPanel/SettingsButton");
    ASSERT_TRUE(active("Canvas/SettingsPanel"));
  }
  // Dereferenced without a check, so a scene with a SoundManager must be loaded before this or
  // clicks() is called.
  SoundManager& sound() { return *world->findShared<SoundManager>(); }
  std::uint64_t clicks() { return sound().audioSourceBtnClicks->oneShotCount(sound().btnClick); }
  float volume() { return world->audio().listenerVolume(); }
};

TEST_F(SettingsPanel, TheSoundSwitchTurnsAFreshProfilesSoundOffAtTheFirstPressAndOnAtTheSecond) {
  openSettings();
  EXPECT_EQ(volume(), 1.f);
  EXPECT_TRUE(active("Canvas/SettingsPanel/SoundButton/On"));
  const std::uint64_t musicStarts = sound().audioSourceMusic->playCount();

  run("tap Canvas/SettingsPanel/SoundButton");
  EXPECT_EQ(number("get int Sound"), 0);
  EXPECT_EQ(volume(), 0.f);
  EXPECT_FALSE(active("Canvas/SettingsPanel/SoundButton/On"));
  EXPECT_TRUE(active("Canvas/SettingsPanel/SoundButton/Off"));
  EXPECT_EQ(sound().audioSourceMusic->playCount(), musicStarts);

  run("tap Canvas/SettingsPanel/SoundButton");
  EXPECT_EQ(number("get int Sound"), 1);
  EXPECT_EQ(volume(), 1.f);
  EXPECT_TRUE(active("Canvas/SettingsPanel/SoundButton/On"));
  EXPECT_EQ(sound().audioSourceMusic->playCount(), musicStarts + 1);  // the menu music starts again
}

TEST_F(SettingsPanel, OpeningShowsWhatIsStoredAndPlaysOneClick) {
  struct Case {
    int sound, autoFire;
    float sensitivity;
    int quality;
  };
  // The second row differs from the first in every field, so a control still showing the first
  // pass's state fails the second.
  const Case cases[] = {{1, 0, 0.f, 0}, {0, 1, 2.5f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    run(fmt::format("set int Sound {}", c.sound));
    run(fmt::format("set int AutoFire {}", c.autoFire));
    run(fmt::format("set float sentivitySliderValue {}", c.sensitivity));
    run(fmt::format("set int quality {}", c.quality));
    openMenu();
    EXPECT_EQ(world->app().qualityLevel(), c.quality);  // in effect before the panel opens
    // Read after openMenu so that clicks played while the menu loads are not counted.
    const std::uint64_t before = clicks();
    run("tap Canvas/MainPanel/SettingsButton");
    EXPECT_EQ(clicks(), before + 2);  // the settings button's own click, and the quality's on opening
    EXPECT_EQ(active("Canvas/SettingsPanel/SoundButton/On"), c.sound == 1);
    EXPECT_EQ(active("Canvas/SettingsPanel/SoundButton/Off"), c.sound != 1);
    EXPECT_EQ(active("Canvas/SettingsPanel/AutoFireButton/On"), c.autoFire == 1);
    EXPECT_EQ(active("Canvas/SettingsPanel/AutoFireButton/Off"), c.autoFire != 1);
    EXPECT_FLOAT_EQ(world->find("Canvas/SettingsPanel/SensitivitySlider")->get<engine::ui::Slider>()->value(),
                    c.sensitivity);
    // Exactly one marker may be lit: for quality 4, only Quality_4 of the buttons 0 to 5.
    for (int q = 0; q < 6; ++q)
      EXPECT_EQ(active(fmt::format("Canvas/SettingsPanel/Quality_{}/Selected", q)), q == c.quality) << q;
  }
}

TEST_F(SettingsPanel, EachControlStoresItsSettingTheMomentItChanges) {
  openSettings();
  run("tap Canvas/SettingsPanel/AutoFireButton");
  EXPECT_EQ(number("get int AutoFire"), 1);
  EXPECT_TRUE(active("Canvas/SettingsPanel/AutoFireButton/On"));
  run("tap Canvas/SettingsPanel/AutoFireButton");
  EXPECT_EQ(number("get int AutoFire"), 0);
  EXPECT_TRUE(active("Canvas/SettingsPanel/AutoFireButton/Off"));

  run("tap Canvas/SettingsPanel/Quality_2");
  EXPECT_EQ(number("get int quality"), 2);
  EXPECT_EQ(world->app().qualityLevel(), 2);
  EXPECT_TRUE(active("Canvas/SettingsPanel/Quality_2/Selected"));
  EXPECT_FALSE(active("Canvas/SettingsPanel/Quality_0/Selected"));

  // The slider is set directly, with no further step before the read, so its change handler must
  // store at once.
  world->find("Canvas/SettingsPanel/SensitivitySlider")->get<engine::ui::Slider>()->setValue(1.5f);
  EXPECT_EQ(run("get float sentivitySliderValue"), "1.5");
}

TEST_F(SettingsPanel, AStoredQualityWithoutALevelGivesAnErrorLineAndKeepsTheOneInEffect) {
  run("set int quality 2");
  openMenu();
  // Stored behind the open menu's back: level 2 stays in effect, and opening the panel must reject
  // 17 and write 2 back.
  run("set int quality 17");
  const size_t mark = logMark();
  run("tap Canvas/MainPanel/SettingsButton");
  EXPECT_GE(errorsSince(mark), 1u);
  EXPECT_EQ(world->app().qualityLevel(), 2);
  EXPECT_TRUE(active("Canvas/SettingsPanel/Quality_2/Selected"));
  EXPECT_EQ(number("get int quality"), 2);
  run("tap Canvas/SettingsPanel/Quality_5");
  EXPECT_EQ(world->app().qualityLevel(), 5);
}

}  // namespace

// The daily reward window on the main menu, played through the driver on a test clock.

#include <unistd.h>

#include <optional>

#include <gtest/gtest.h>

#include <date/date.h>

#include "menu_scenario.h"
#include "menus/daily_rewards.h"
#include "menus/daily_rewards_interface.h"
#include "menus/main_menu_manager.h"

namespace {

namespace chr = std::chrono;
using menu_testing::MenuScenario;

// 2026-12-24 10:00 local time, one hour ahead of UTC.
DateTime tenOClock() {
  // The sys_time is the UTC instant 09:00, and the offset of 60 minutes makes it 10:00 on the
  // local clock.
  return DateTime::fromLocal(chr::sys_time<Ticks>(date::sys_days(date::year{2026} / 12 / 24)) + chr::hours(9),
                             chr::minutes(60));
}

// The fixture puts one test clock under the reward code of whichever world is running. Tests begin
// in the world the base class made; those that need a claim to survive a restart move to the
// profile file through restartOnFile.
class DailyRewardWindow : public MenuScenario {
 protected:
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>(tenOClock());
  // The process id keeps test processes running side by side off each other's database. Tests
  // within one process share the path, so each has to leave it deleted.
  std::filesystem::path profile =
      std::filesystem::temp_directory_path() / ("gravefire-daily-" + std::to_string(::getpid()) + ".db");

  // The clock goes in before any test loads the menu, so the window's first look at the time
  // already reads the test clock.
  DailyRewardWindow() {
    run("set int profileset 1");  // past the first run's avatar panel
    RewardClock::use(*world, clock);
  }
  // The driver goes before the world, and both go before the files, so the database is no longer
  // in use when it is deleted. SQLite keeps the -wal and -shm files beside it in write-ahead mode.
  // A test that never used the file is fine too, since remove only returns false for a missing
  // path.
  ~DailyRewardWindow() override {
    driver.reset();
    world.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(profile.string() + suffix);
  }
  // The game started again on the profile file, at the clock's time.
  void restartOnFile() {
    // Starting replaces the world, so the clock has to be handed to the new one. The profile may
    // be a fresh file as well, hence profileset is written again.
    start(profile);
    RewardClock::use(*world, clock);
    run("set int profileset 1");
  }

  std::string window(std::string_view part) { return "DailyRewards/Window/" + std::string(part); }
  std::string timeDue() { return run("text " + window("TimeDue")); }
  std::string menuText(std::string_view field) { return run("text MainMenuManager." + std::string(field)); }
  // The default of -1 tells a key that was never written from one that holds 0.
  int stored(std::string_view key) { return number("get int " + std::string(key) + " -1"); }
  // Valid only once the menu has been loaded, as the result is dereferenced unchecked. It looks
  // the object up on each call, so no reference is carried over a restart.
  DailyRewards& rewards() { return *world->findObjectOfType<DailyRewards>(); }
  void claim() { run("tap " + window("ClaimButton")); }
};

TEST_F(DailyRewardWindow, OnTheFirstStartDayOneIsClaimableAndTheMenuFollows) {
  openMenu();
  EXPECT_TRUE(active("DailyRewards/Window"));
  EXPECT_FALSE(active(window("DebugPanel")));
  EXPECT_EQ(timeDue(), "You can claim your reward!");
  EXPECT_TRUE(active(window("ClaimButton")));
  EXPECT_FALSE(active(window("CloseButton")));
  // Fatal on a mismatch, because the next lines address the rows by index. Rows count from 0, so
  // row 5 is "Day 6".
  ASSERT_EQ(number("count DailyRewardUI"), 6);
  EXPECT_EQ(run("text DailyRewardUI#5.textDay"), "Day 6");
  EXPECT_TRUE(active("DailyRewardUI#0.highlight"));
  EXPECT_FALSE(active("DailyRewardUI#1.highlight"));
  EXPECT_TRUE(active("MainMenuManager.rewardAvailableText"));
  EXPECT_EQ(menuText("DayRewardRecevied"), "0");

  claim();
  EXPECT_TRUE(active(window("RewardPanel")));
  EXPECT_EQ(run("text " + window("RewardPanel/Text")), "500 cash +1 health kit");
  EXPECT_EQ(run("text Canvas/Header/Coins"), "500");
  EXPECT_EQ(run("text Canvas/Header/HealthPacks"), "1");
  EXPECT_EQ(run("text DailyRewardUI#0.textReward"), "Reward Claimed");
  EXPECT_FALSE(active(window("ClaimButton")));
  EXPECT_TRUE(active(window("CloseButton")));
  // One frame has to pass before the countdown is written. By then slightly less than 24 hours
  // remain, and the fraction of a second is dropped: 23:59:59.
  run("step 1");
  EXPECT_EQ(timeDue(), "Come back in 23:59:59 for your next reward");
  EXPECT_EQ(menuText("timeToNextReward"), "23:59:59 ");
  EXPECT_EQ(menuText("DayRewardRecevied"), "1");
  EXPECT_EQ(world->findObjectOfType<MainMenuManager>()->daySlider->value(), 1.f);
  EXPECT_FALSE(active("MainMenuManager.rewardAvailableText"));
  EXPECT_EQ(stored("Day"), 1);
  EXPECT_EQ(stored("available"), 0);
  EXPECT_EQ(stored("lastReward"), 1);

  run("tap " + window("RewardPanel/OkButton"));
  EXPECT_FALSE(active(window("RewardPanel")));
  EXPECT_FALSE(active("DailyRewards/Window"));  // nothing more to claim today
  // The button opens the window even with nothing to claim, unlike the menu's own start.
  run("tap Canvas/MainPanel/DailyReward/OpenRewardsButton");
  EXPECT_TRUE(active("DailyRewards/Window"));
  EXPECT_EQ(timeDue(), "Come back in 23:59:59 for your next reward");
  run("tap " + window("CloseWindowButton"));
  EXPECT_FALSE(active("DailyRewards/Window"));
}

TEST_F(DailyRewardWindow, OnAFirstRunTheWindowWaitsForTheSoldierToBeChosen) {
  // Takes back what the constructor stored, so the menu meets a profile without its first run
  // done.
  run("delete profileset");
  openMenu();
  EXPECT_TRUE(active("Canvas/AvatarPanel"));
  EXPECT_FALSE(active("DailyRewards/Window"));
  run("tap Canvas/AvatarPanel/Avatar_2");
  EXPECT_EQ(stored("Avatar"), 2);
  // Picking an avatar is not enough: a second passes and the window still waits for Apply.
  run("wait 1");
  EXPECT_FALSE(active("DailyRewards/Window"));
  run("tap Canvas/AvatarPanel/ApplyButton");
  run("wait 1");
  EXPECT_TRUE(active("Canvas/WelcomePanel"));
  EXPECT_FALSE(active("DailyRewards/Window"));
  // The greeting still stands 1 s after Apply and is gone by 2.1 s.
  run("wait 1.1");
  // The greeting over, the hub shows and the day's reward with it.
  EXPECT_TRUE(active("Canvas/MainPanel"));
  EXPECT_TRUE(active("DailyRewards/Window"));
  EXPECT_EQ(timeDue(), "You can claim your reward!");
  EXPECT_TRUE(active(window("ClaimButton")));
}

TEST_F(DailyRewardWindow, OnItsOwnTheWindowOpensForADayToClaimOrWhenKeptOpen) {
  struct Case {
    const char* name;
    std::optional<chr::minutes> sinceTheClaim;  // none: nothing claimed yet
    bool keepOpen;
    bool opens;
  };
  const Case cases[] = {
      {"first start", std::nullopt, false, true},
      {"started again right after the claim", chr::minutes(0), false, false},
      {"the next morning, a minute early", chr::hours(24) - chr::minutes(1), false, false},
      {"a day and a minute after the claim", chr::hours(24) + chr::minutes(1), false, true},
      {"right after the claim, kept open", chr::minutes(0), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left the clock a day ahead, so it is set back before the new
    // profile is started. The old world is dropped before its files are removed, and every case
    // begins with an empty profile.
    clock->setWall(tenOClock());
    driver.reset();
    world.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(profile.string() + suffix);
    restartOnFile();
    if (c.sinceTheClaim) {
      openMenu();
      claim();
      // The clock moves before the restart, so the new world finds the later time from its first
      // frame. With 23:59 hours gone the day is still closed; with 24:01 it is open.
      clock->setWall(tenOClock() + *c.sinceTheClaim);
      restartOnFile();
    }
    // The scene is loaded directly and not through openMenu, so that keepOpen is set before the
    // first frame decides whether the window shows.
    run("load MainMenu");
    run(std::string("set DailyRewards.keepOpen ") + (c.keepOpen ? "1" : "0"));
    run("step 1");
    EXPECT_EQ(active("DailyRewards/Window"), c.opens);
  }
}

TEST_F(DailyRewardWindow, TheNextDayOpensWhenTheCountdownEnds) {
  // The claim has to be on disk, since the world that made it is replaced below.
  restartOnFile();
  openMenu();
  claim();
  // The next morning at 09:59, a minute early.
  clock->setWall(tenOClock() + chr::hours(23) + chr::minutes(59));
  restartOnFile();
  openMenu();
  EXPECT_EQ(rewards().availableReward, 0);
  EXPECT_FALSE(active("DailyRewards/Window"));  // nothing to claim: the menu counts down on its own
  EXPECT_FALSE(active("MainMenuManager.rewardAvailableText"));
  run("tap Canvas/MainPanel/DailyReward/OpenRewardsButton");
  EXPECT_EQ(timeDue(), "Come back in 00:01:00 for your next reward");
  EXPECT_EQ(menuText("timeToNextReward"), "00:01:00 ");
  EXPECT_EQ(menuText("DayRewardRecevied"), "1");
  // Of the minute left, half a second remains. The text already reads 00:00:00, yet the day must
  // not be claimable before the time has really run out.
  run("wait 59.5");
  EXPECT_EQ(timeDue(), "Come back in 00:00:00 for your next reward");
  EXPECT_FALSE(active(window("ClaimButton")));
  // This passes the end by about half a second. The open window turns claimable by itself, without
  // a reload.
  run("wait 1");
  EXPECT_EQ(timeDue(), "You can claim your reward!");
  EXPECT_EQ(rewards().availableReward, 2);
  EXPECT_TRUE(active(window("ClaimButton")));
  EXPECT_TRUE(active("DailyRewardUI#1.highlight"));
  EXPECT_TRUE(active("MainMenuManager.rewardAvailableText"));
  claim();
  EXPECT_EQ(run("text " + window("RewardPanel/Text")), "500 cash +50 Bullets +2 health kit");
  EXPECT_EQ(stored("LastReward"), 2);
}

TEST_F(DailyRewardWindow, EachDayGrantsItsRowOfTheTable) {
  struct Day {
    const char* text;
    int coins, bullets, rockets, healthPacks;  // totals after the claim
  };
  // A fresh profile holds 200 bullets and 5 rockets: the grants add to them.
  const Day days[] = {
      {"500 cash +1 health kit", 500, 200, 5, 1},
      {"500 cash +50 Bullets +2 health kit", 1000, 250, 5, 3},
      {"1000 cash +100 bullets +5 rockets +3 health kit", 2000, 350, 10, 6},
      {"3000 cash +200 bullets +10 rockets +4 health kit", 5000, 550, 20, 10},
      {"5000 cash +250 bullets +15 rockets +5 health kit", 10000, 800, 35, 15},
      {"7000 cash +300 bullets +20 rockets +6 health kit", 17000, 1100, 55, 21},
  };
  openMenu();
  for (size_t d = 0; d < std::size(days); ++d) {
    SCOPED_TRACE(d + 1);
    // Day 1 is claimable from the start, so the day is advanced only before the later rounds.
    if (d > 0) run("call DailyRewardsInterface AdvanceDay");
    EXPECT_EQ(rewards().availableReward, static_cast<int>(d + 1));
    claim();
    EXPECT_EQ(run("text " + window("RewardPanel/Text")), days[d].text);
    EXPECT_EQ(stored("TotalCoins"), days[d].coins);
    // The defaults are the starting stock, read while the key is not stored. Day 1 grants no
    // bullets and the total is 200; day 2 adds 50 and gives 250.
    EXPECT_EQ(number("get int TotalBullets 200"), days[d].bullets);
    EXPECT_EQ(number("get int TotalRockets 5"), days[d].rockets);
    EXPECT_EQ(stored("HealthPack"), days[d].healthPacks);
    EXPECT_EQ(run("text Canvas/Header/Coins"), std::to_string(days[d].coins));
  }
  // The day after the last one starts the cycle again.
  run("call DailyRewardsInterface AdvanceDay");
  EXPECT_EQ(rewards().availableReward, 1);
  EXPECT_EQ(number("get int Day"), 0);
  for (int d = 1; d <= 6; ++d) {
    EXPECT_NE(run("text DailyRewardUI#" + std::to_string(d - 1) + ".textReward"), "Reward Claimed") << d;
  }
}

TEST_F(DailyRewardWindow, ADayOfNoAmountSaysWhatItIsAndGrantsNothing) {
  openMenu();
  // The row is changed after the menu has loaded and before the claim, which therefore has to read
  // the table at that moment.
  rewards().rewards[0].reward = 0;
  rewards().rewards[0].unit = "Nothing today";
  claim();
  EXPECT_EQ(run("text " + window("RewardPanel/Text")), "You got Nothing today!");
  // Still -1: the totals were not even written with an unchanged value. The day itself counts as
  // claimed all the same.
  EXPECT_EQ(stored("TotalCoins"), -1);
  EXPECT_EQ(stored("HealthPack"), -1);
  EXPECT_EQ(stored("LastReward"), 1);
}

TEST_F(DailyRewardWindow, TheWindowOutlivesTheMenuAndRefreshesTheNextOne) {
  openMenu();
  claim();
  // Taken after the claim, so only errors logged during the scene changes are counted.
  const size_t mark = logMark();
  run("set int mode 1");
  run("load 2");
  run("wait 1");
  // The interface is still there in the level scene. The counts after the return show that loading
  // the menu again adds no second copy.
  EXPECT_EQ(number("count DailyRewardsInterface"), 1);
  run("load MainMenu");
  run("step 2");
  EXPECT_EQ(number("count DailyRewards"), 1);
  EXPECT_EQ(number("count DailyRewardsInterface"), 1);
  EXPECT_EQ(number("count DailyRewardUI"), 6);
  // The menu built now shows the countdown of the window kept from the first.
  EXPECT_EQ(menuText("timeToNextReward"),
            world->findObjectOfType<DailyRewardsInterface>()->formattedTs + " ");
  EXPECT_NE(menuText("timeToNextReward"), "Daily reward");
  EXPECT_EQ(menuText("DayRewardRecevied"), "1");
  EXPECT_EQ(errorsSince(mark), 0u);
}

TEST_F(DailyRewardWindow, TheTestingPanelMovesTheClockAndResets) {
  openMenu();
  rewards().LoadDebugTime();
  run("activate " + window("DebugPanel") + " 1");
  claim();
  // 23 hours forward leave just under one hour of the 24, shown as 00:59:59 after a frame. The
  // 24th tap below opens the day at once, with no frame in between.
  for (int h = 0; h < 23; ++h) run("tap " + window("DebugPanel/AdvanceHourButton"));
  run("step 1");
  EXPECT_EQ(timeDue(), "Come back in 00:59:59 for your next reward");
  run("tap " + window("DebugPanel/AdvanceHourButton"));
  EXPECT_EQ(timeDue(), "You can claim your reward!");
  run("tap " + window("DebugPanel/ResetButton"));
  // The word "gone" is the default given for a key that does not exist, so getting it back proves
  // the key was deleted and not merely zeroed.
  for (const char* key : {"LastReward", "LastRewardTime", "DebugTime"})
    EXPECT_EQ(run(std::string("get text ") + key + " gone"), "gone") << key;
  run("step 1");
  EXPECT_EQ(rewards().availableReward, 1);
  EXPECT_EQ(timeDue(), "You can claim your reward!");
}

}  // namespace

/*
 * Plays a level to its end through text commands and checks what the completion screen pays,
 * counts up and lets the player do next. A test starts a level, stores a zombie count, fires the
 * controller's end step, then advances frames until the exit buttons appear. Coins live in stored
 * integers while the labels count towards their targets over many frames, so the tests compare the
 * two separately. Several of them leave or look during a count to prove that the balance does not
 * depend on the animation.
 */
#include <limits>

#include "level/level_scenario.h"
#include "menus/game_complete.h"
#include "platform/packages.h"

namespace {

using level_testing::LevelScenario;

// A city or desert level, started, then completed by the level's own end step.
class LevelCompleteScreen : public LevelScenario {
 protected:
  // Level indexes start at 0, so 2 is the third level.
  void startLevel(bool city = true, int level = 0) {
    run("net online");
    city ? loadCity(level) : loadDesert(level);
    run("move 900 900");
    run("wait 2");
  }
  // The count must be stored before the end step runs, because the kill reward is worked out from
  // it: 10 gives 2000, or 200 per zombie. The stored mode then decides which of the two
  // controllers receives the call.
  void complete(int zombies) {
    run("set int totalZombies " + std::to_string(zombies));
    run(std::string("call ") + (playingCity() ? "GamePlayController" : "GamePlay_Desert") + " GameComplete");
  }
  // The level's screen, on its panel whether shown or not.
  GameComplete& screen() {
    return *static_cast<GameComplete*>(world->instancesOf(engine::typeInfo<GameComplete>()).at(0));
  }
  bool playingCity() { return number("get int mode") == 1; }
  std::string panel(const std::string& child) { return "Canvas/CompletePanel/" + child; }
  std::string label(const std::string& name) { return run("text " + panel(name)); }
  bool active(const std::string& path) { return run("active " + path) == "1"; }
  int coins() { return number("get int TotalCoins -1"); }
  bool wayOutShown() {
    return active(panel("MenuButton")) && active(panel("ReplayButton")) && active(panel("NextButton"));
  }
  // Frames until the way out shows (the total is paid then), at most a minute of real time.
  int framesUntilPaid() {
    // At 60 frames a second, 3600 steps make the minute. The failure below is not fatal, so a
    // caller goes on with -1.
    for (int frame = 1; frame <= 3600; ++frame) {
      run("step 1");
      if (wayOutShown()) return frame;
    }
    ADD_FAILURE() << "the total was never paid";
    return -1;
  }
  // Frames until the total label shows `value`.
  void countedTo(const std::string& value) {
    // The label is compared before the step, so a value already on show costs no frame. After a
    // timeout the expectation below reports the text actually reached.
    for (int frame = 0; frame < 3600 && label("TotalReward") != value; ++frame) run("step 1");
    EXPECT_EQ(label("TotalReward"), value);
  }
  void watchForDouble() {
    run("tap " + panel("DoubleRewardButton"));
    run("wait 6");
  }
};

TEST_F(LevelCompleteScreen, TenZombiesAndAMissionOfFiveHundredPayTheTotalThenTwiceItPerVideo) {
  startLevel();
  complete(10);
  GameComplete& screen = this->screen();
  // 10 zombies x 200 = 2000, and the mission's 500 brings the total to 2500.
  EXPECT_EQ(screen.totalkillReward, 2000);
  EXPECT_EQ(screen.totalGameReward, 2500);
  EXPECT_FALSE(wayOutShown());
  framesUntilPaid();
  EXPECT_EQ(coins(), 2500);
  EXPECT_EQ(label("MissionReward"), "500");
  EXPECT_EQ(label("KillReward"), "2000");
  EXPECT_EQ(label("TotalReward"), "2500");

  watchForDouble();
  EXPECT_EQ(screen.doubleReward, 5000);
  // The video adds 2 x 2500 = 5000 to the 2500 already paid.
  EXPECT_EQ(coins(), 7500);
  countedTo("5000");
  EXPECT_TRUE(active("Canvas/RewardPopup"));
  EXPECT_EQ(run("text Canvas/RewardPopup/Description"), "5000 Coins Added");
  EXPECT_FALSE(screen.doubleRewardBtn->get<packages::AttentionTween>()->enabled());
  EXPECT_EQ(number("get int AdsCallID"), -1);

  // A second video adds the same 5000 again, 7500 + 5000 = 12500; the doubled sum is not itself
  // doubled.
  watchForDouble();
  EXPECT_EQ(coins(), 12500);
}

TEST_F(LevelCompleteScreen, TheDoubleRewardIsPaidWhenTheVideoEndsSoLeavingDuringItsCountKeepsIt) {
  startLevel();
  complete(3);
  framesUntilPaid();
  const int paid = coins();
  // Calling the reward directly skips the video, so the next two checks see the coins already
  // raised while the label still shows the old total.
  run("call GameComplete DoubleYourReward");
  EXPECT_EQ(coins(), paid + 2 * screen().totalGameReward);
  EXPECT_EQ(label("TotalReward"), std::to_string(screen().totalGameReward));
  run("tap " + panel("MenuButton"));
  run("step 2");
  EXPECT_EQ(run("scene"), "MenuLoading 1");
  // 3 zombies make 500 + 600 = 1100; the double adds 2200, which leaves 3300, three times the
  // first payment.
  EXPECT_EQ(coins(), paid * 3);
}

TEST_F(LevelCompleteScreen, TheTotalIsPaidWhenThePanelOpensSoLeavingThroughThePauseDuringItsCountKeepsIt) {
  startLevel();
  complete(3);
  // No frame has passed since the level ended, and the balance already holds the full total
  // although the exit buttons are still hidden.
  EXPECT_EQ(coins(), screen().totalGameReward);
  EXPECT_FALSE(wayOutShown());
  run("tap Canvas/PauseButton");
  run("tap Canvas/PausePanel/MenuButton");
  run("step 2");
  EXPECT_EQ(run("scene"), "MenuLoading 1");
  EXPECT_EQ(coins(), 500 + 3 * 200);
}

TEST_F(LevelCompleteScreen, EachCountStartsAtZeroShowsItsTargetAndIgnoresTheTimeScale) {
  startLevel();
  run("call GamePlayController PasueGame");
  // Without a stopped clock the rest would prove nothing about real time, so the test ends here if
  // the pause failed.
  ASSERT_EQ(world->time().scale(), 0.f);
  complete(2);
  // The first pass of the mission count shows 0, the others wait for theirs.
  EXPECT_EQ(label("MissionReward"), "0");
  EXPECT_EQ(label("KillReward"), "0");
  const int frames = framesUntilPaid();
  // 500 in steps of 5 to 9, then 400 and 900 in steps of 20 to 49: never more than a frame a step.
  EXPECT_LE(frames, 100 + 20 + 45 + 10);
  // Integer division gives 55 + 8 + 18 = 81 frames at the largest steps; the upper bound is 175,
  // with 10 frames to spare.
  EXPECT_GE(frames, 500 / 9 + 400 / 49 + 900 / 49);
  EXPECT_EQ(coins(), 900);
}

TEST_F(LevelCompleteScreen, ATargetOfZeroShowsAtOnceAndMovesOn) {
  startLevel();
  // Must be changed before the level ends, when the total is worked out. With no zombies either,
  // all three counts have a target of 0.
  screen().missionRewards[0] = 0;
  complete(0);
  run("step 2");
  EXPECT_EQ(label("MissionReward"), "0");
  EXPECT_EQ(label("KillReward"), "0");
  EXPECT_EQ(label("TotalReward"), "0");
  EXPECT_TRUE(wayOutShown());
  EXPECT_EQ(coins(), 0);
}

TEST_F(LevelCompleteScreen, StarsFollowTheHealthAtTheEndAndTheHeadShots) {
  struct Case {
    float health;
    int headShots;
    bool star2;
    bool star3;
  };
  // The first city level asks for 30 health and 1 head shot.
  const Case cases[] = {{30.f, 1, true, true}, {29.f, 0, false, false}, {100.f, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.health << " health, " << c.headShots << " head shots");
    // A new start per case keeps one case's stars and head shots out of the next.
    restart();
    startLevel();
    // 30 just meets the health target and 29 just misses it. The last case has health to spare but
    // no head shot, so the third star stays off by itself.
    one<shooter::PlayerCharacter>().changeHealth(c.health);
    run("set int headShot " + std::to_string(c.headShots));
    complete(3);
    EXPECT_TRUE(active(panel("Star1")));
    EXPECT_EQ(active(panel("Star2")), c.star2);
    EXPECT_EQ(active(panel("Star3")), c.star3);
    EXPECT_EQ(label("Objective1"), "Kill 3 zombies");
    EXPECT_EQ(label("Objective2"), "Finish with 30 health or more");
  }
}

TEST_F(LevelCompleteScreen, ADesertLevelUsesItsOwnLevelIndexAndTables) {
  // The city index points at a different level on purpose: reading it here would pay the first
  // city mission's 500 instead of 1000.
  run("set int CurrentLevel 0");
  startLevel(false, 2);
  complete(1);
  // The third desert level's mission, not the first city level's.
  EXPECT_EQ(screen().totalGameReward, 200 + 1000);
  framesUntilPaid();
  EXPECT_EQ(coins(), 1200);
  run("call GameComplete DoubleYourReward");
  countedTo("2400");
  EXPECT_EQ(run("text Canvas/RewardPopup/Description"), "2400 Coins Added");
}

TEST_F(LevelCompleteScreen, ABalanceNearTheTopStopsAtTheLargestAmountInsteadOfWrapping) {
  constexpr int kMost = std::numeric_limits<int32_t>::max();
  // Leaves room for 1000 coins, less than the 2500 about to be paid, so a plain addition would
  // overflow.
  run("set int TotalCoins " + std::to_string(kMost - 1000));
  startLevel();
  complete(10);
  framesUntilPaid();
  EXPECT_EQ(coins(), kMost);
  run("call GameComplete DoubleYourReward");
  EXPECT_EQ(coins(), kMost);
  // The label counts to the full reward even though the balance had no room for it.
  countedTo("5000");
}

TEST_F(LevelCompleteScreen, ADamagedZombieCountPaysNoKillReward) {
  startLevel();
  const size_t errors = errorCount();
  // Multiplied out, -4 would take 800 coins away. Instead one error is logged, the kill reward is
  // 0 and the mission's 500 stands alone.
  complete(-4);
  EXPECT_EQ(errorCount(), errors + 1);
  EXPECT_EQ(screen().totalkillReward, 0);
  EXPECT_EQ(screen().totalGameReward, 500);
}

}  // namespace

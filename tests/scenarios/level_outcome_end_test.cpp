/*
 * Plays levels of both maps to victory or defeat and checks what follows: panels, timing, stored
 * progress, interstitials, sounds and the scene loaded next. Most tests call start, which loads a
 * level and picks the controller that the helpers then address by name. Deaths are mostly reported
 * straight to that controller, so no shooting is needed to reach an outcome. Delays are checked
 * from both sides, with one wait ending just short of the due time and a second just past it.
 * Tables of cases call restart before each row, ahead of any stored values the row needs.
 */
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "level/level_handler.h"
#include "level/level_scenario.h"
#include "menus/sound_manager.h"
#include "platform/ads/ad_networks.h"
#include "platform/packages/screen_blood.h"

namespace {

using level_testing::LevelScenario;

// A level of either map, run past its start, with the shared ad component's networks at hand.
class LevelOutcomeTest : public LevelScenario {
 protected:
  // Loads the level and runs 2 s: the weapon is found and Pelion has an interstitial loaded. With the
  // player away, the zombies stay at their spawns.
  void start(bool city, int level, bool playerAway = false) {
    // The player is moved before any time is run, so the zombies get no chance to set off. The
    // controller's name differs between the maps and must be set before shown, death or killAll is
    // used.
    city ? loadCity(level) : loadDesert(level);
    if (playerAway) run("move 900 900");
    controller = city ? std::string("GamePlayController") : std::string("GamePlay_Desert");
    run("wait 2");
    ASSERT_EQ(run("field PelionVantorAds.isPelionInit"), "1");
  }

  // One zombie death as a zombie reports it.
  void death() { run("call " + controller + " CheckLevelComplete"); }
  void killAll() {
    // The count is read once, at the start. Each death lowers noOffZombies itself, so a loop that
    // also compared against the live field would stop early: with 3 zombies, after 2 deaths.
    for (int left = one<LevelHandler>().noOffZombies; left > 0; --left) death();
  }

  // The index picks the panel: 0 is pause, 1 is failure and 2 is completion.
  bool shown(std::string_view panel) {
    return run("active " + controller + ".gamePanels[" + std::string(panel) + "]") == "1";
  }
  bool complete() { return shown("2"); }
  bool failed() { return shown("1"); }
  bool rateAsked() { return run("active Canvas/RateUsPopup") == "1"; }
  float health() { return one<shooter::PlayerCharacter>().currentHealth(); }

  // Interstitials asked of the networks: each request once Pelion has loaded shows Pelion's interstitial
  // or falls back to Vantor and loads a new one.
  int interstitialRequests() {
    // A request raises one of the two counters, whichever way it is served, so the sum grows by 1
    // per request. Compare it with a value taken earlier, as loading before the test adds to it
    // too.
    const auto& counts = world->service<ads::AdNetworks>().simulatedPelion().counts();
    return counts.interstitialShows + counts.interstitialsCreated;
  }
  // Counts every play of the clip on the shared click source so far, so a test either expects a
  // running total or subtracts an earlier value.
  int sounds(const engine::AudioClip& clip) {
    const SoundManager* sound = world->findShared<SoundManager>();
    return static_cast<int>(sound->audioSourceBtnClicks->oneShotCount(clip));
  }

  std::string controller;
};

TEST_F(LevelOutcomeTest, AKillTargetOfThreeCompletesFiveSecondsAfterTheThirdDeath) {
  start(true, 0);
  // The deaths below are counted out by hand and fit only a level of three.
  ASSERT_EQ(one<LevelHandler>().noOffZombies, 3);
  death();
  death();
  EXPECT_EQ(run("text Canvas/KilledZombies"), "2");
  // Two of three deaths must not have scheduled the completion yet.
  EXPECT_FALSE(one<GamePlayController>().hasPendingCall("GameComplete"));
  death();
  EXPECT_EQ(run("text Canvas/KilledZombies"), "3");
  EXPECT_EQ(one<LevelHandler>().noOffZombies, 0);

  // The five seconds are bracketed by 4.95 and 5.05 s after the third death.
  run("wait 4.95");
  EXPECT_FALSE(complete());
  EXPECT_EQ(run("field GamePlayController.isGameComplete"), "0");
  run("wait 0.1");
  EXPECT_TRUE(complete());
  EXPECT_EQ(run("field GamePlayController.isGameComplete"), "1");
  EXPECT_EQ(run("get int LevelNo"), "1");
  EXPECT_EQ(run("count InputDeviceManager"), "0");

  // The level's end takes the player's health; that is no defeat.
  EXPECT_EQ(health(), 0.f);
  // Longer than the 3 s a defeat takes to show its panel, so a defeat wrongly started by the lost
  // health would be visible by now.
  run("wait 4");
  EXPECT_FALSE(failed());
  EXPECT_EQ(run("get int TotalDeath"), "0");
  EXPECT_EQ(sounds(world->findShared<SoundManager>()->gameFail), 0);

  // A death after the count reached 0 completes again, unlocking nothing more.
  death();
  EXPECT_EQ(run("text Canvas/KilledZombies"), "3");
  // The late death runs the five seconds again. Level 0 is no longer the furthest one unlocked, so
  // LevelNo stays at 1.
  run("wait 5.1");
  EXPECT_EQ(run("get int LevelNo"), "1");
}

TEST_F(LevelOutcomeTest, RealKillsOfTheFirstCityLevelCompleteIt) {
  loadCity(0);
  // This test does not go through start, so the controller that complete() asks has to be named
  // here.
  controller = "GamePlayController";
  run("move 900 900");
  run("wait 1.1");
  headShotZombies(3);
  EXPECT_EQ(run("text Canvas/KilledZombies"), "3");
  EXPECT_EQ(run("get int headShot"), "3");
  // The bracket is wider than for deaths reported by hand: 4.8 and 5.1 s, measured from the return
  // of headShotZombies.
  run("wait 4.8");
  EXPECT_FALSE(complete());
  run("wait 0.3");
  EXPECT_TRUE(complete());
}

TEST_F(LevelOutcomeTest, OnOddLevelsTheRatePromptComesFirstUntilThePlayerAgreed) {
  struct Case {
    const char* name;
    bool city;
    int level;
    int cityLevel;  // the other map's current level, which must not count
    int rate;
    bool asked;
  };
  const Case cases[] = {
      {"city 1, not rated", true, 1, 1, 0, true},
      {"city 1, rated", true, 1, 1, 1, false},
      {"city 2", true, 2, 2, 0, false},
      {"desert 1", false, 1, 0, 0, true},
      {"desert 2 after city 1", false, 2, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    run("set int rate " + std::to_string(c.rate));
    // In the desert rows this differs in parity from the level played. Desert 2 with city level 1
    // must not ask, while desert 1 with city level 0 must, so only the level of the map being
    // played can decide.
    run("set int CurrentLevel " + std::to_string(c.cityLevel));
    start(c.city, c.level);
    killAll();
    EXPECT_EQ(rateAsked(), c.asked);
    run("wait 5.1");
    // Without the prompt the level has completed 5.1 s after the last death. With it, the time
    // spent on the open prompt counts for nothing.
    EXPECT_EQ(complete(), !c.asked);
    if (c.asked) {
      // Declining starts the full five seconds from this tap, although more than that has already
      // passed since the last death.
      run("tap Canvas/RateUsPopup/NoButton");
      EXPECT_FALSE(rateAsked());
      run("wait 4.95");
      EXPECT_FALSE(complete());
      run("wait 0.1");
      EXPECT_TRUE(complete());
    }
  }
}

TEST_F(LevelOutcomeTest, AgreeingToRateOpensTheStorePageAndGoesOnToCompletion) {
  start(true, 1);
  killAll();
  ASSERT_TRUE(rateAsked());
  run("tap Canvas/RateUsPopup/YesButton");
  EXPECT_EQ(world->app().openedUrls(),
            std::vector<std::string>{"market://details?id=" + world->app().identifier()});
  EXPECT_EQ(run("get int rate"), "1");
  EXPECT_FALSE(rateAsked());
  run("wait 5.1");
  EXPECT_TRUE(complete());

  // The next odd level goes straight to the wait.
  run("set int CurrentLevel 3");
  run("load 2");
  run("step 2");
  killAll();
  EXPECT_FALSE(rateAsked());
  run("wait 5.1");
  EXPECT_TRUE(complete());
}

// Progress moves one step from the stored value, not up to the level just played: desert 9 with 8
// stored gives 9, and desert 3 with a negative value gives 1, not 4. Replaying city 4 with 7
// stored leaves 7.
TEST_F(LevelOutcomeTest, CompletionUnlocksTheNextLevelOnlyFromTheFrontAndNeverPastTheLast) {
  struct Case {
    bool city;
    int level;
    std::optional<int> unlocked;  // none: never stored
    int stored;
  };
  // The extremes show that neither correcting a negative value nor adding one to the largest int
  // upsets the result.
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  const Case cases[] = {
      {true, 4, 4, 5},
      {true, 4, 7, 7},
      {true, 9, 9, 9},
      {true, 0, std::nullopt, 1},
      {false, 4, 4, 5},
      {false, 9, 8, 9},
      // A damaged progress: a negative one reads as the first level, one past the last as the last.
      {true, 0, -5, 1},
      {false, 3, kMin, 1},
      {true, 9, kMax, kMax},
      {false, 2, 50, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.city ? "city " : "desert ") << c.level << " with " << c.unlocked.value_or(-1));
    restart();
    const std::string key = c.city ? "LevelNo" : "LevelNoD";
    const std::string other = c.city ? "LevelNoD" : "LevelNo";
    // With no value the key stays absent, which must count as only the first level being unlocked.
    if (c.unlocked) run("set int " + key + " " + std::to_string(*c.unlocked));
    start(c.city, c.level);
    // Called directly, so neither the deaths nor the five seconds are needed.
    run("call " + controller + " GameComplete");
    EXPECT_EQ(number("get int " + key + " -1"), c.stored);
    // The other map's progress was never written, so the default comes back.
    EXPECT_EQ(number("get int " + other + " -1"), -1);
  }
}

TEST_F(LevelOutcomeTest, APauseDuringTheWaitHoldsCompletionBackByItsLength) {
  start(true, 0);
  killAll();
  run("wait 2");
  // Taken after the deaths, so the increase by one below belongs to the pause alone.
  const int before = interstitialRequests();
  run("tap Canvas/PauseButton");
  EXPECT_TRUE(shown("0"));
  EXPECT_EQ(world->time().scale(), 0.f);
  EXPECT_EQ(interstitialRequests(), before + 1);
  // The wait runs on while the time scale is 0, but the completion's delay does not. Two seconds
  // had passed before the pause, so 2.95 s after it make 4.95 and the next 0.1 s carries it past
  // five.
  run("wait 15");
  EXPECT_FALSE(complete());
  run("tap Canvas/PausePanel/ResumeButton");
  EXPECT_FALSE(shown("0"));
  EXPECT_EQ(world->time().scale(), 1.f);
  run("wait 2.95");
  EXPECT_FALSE(complete());
  run("wait 0.1");
  EXPECT_TRUE(complete());
}

// The pause panel and the map each stop the level: closing one while the other is open keeps it stopped.
TEST_F(LevelOutcomeTest, TheLevelRunsAgainOnlyWhenNeitherThePauseNorTheMapIsOpen) {
  struct Step {
    const char* tap;
    float scale;
  };
  // In the first two orders the scale stays 0 after the first panel is closed and returns to 1
  // only with the second. The last order opens the map alone, so one close is enough.
  const std::vector<std::vector<Step>> orders = {
      {{"Canvas/PauseButton", 0.f},
       {"Canvas/MapButton", 0.f},
       {"Canvas/MapPanel/CloseButton", 0.f},
       {"Canvas/PausePanel/ResumeButton", 1.f}},
      {{"Canvas/MapButton", 0.f},
       {"Canvas/PauseButton", 0.f},
       {"Canvas/PausePanel/ResumeButton", 0.f},
       {"Canvas/MapPanel/CloseButton", 1.f}},
      {{"Canvas/MapButton", 0.f}, {"Canvas/MapPanel/CloseButton", 1.f}},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(::testing::Message() << "starting with " << order.front().tap);
    restart();
    // The player is kept away so that no zombie interferes while the panels are tried.
    start(true, 0, true);
    for (const Step& step : order) {
      SCOPED_TRACE(step.tap);
      run(std::string("tap ") + step.tap);
      EXPECT_EQ(world->time().scale(), step.scale);
    }
  }
}

TEST_F(LevelOutcomeTest, AnInterstitialIsRequestedAtPauseCompletionAndFailure) {
  struct Case {
    const char* name;
    const char* op;
    double after;  // the request comes this long after the operation
  };
  const Case cases[] = {
      {"pause", "PasueGame", 0.0}, {"completion", "GameComplete", 0.0}, {"failure", "GameFail", 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    start(true, 0);
    // Fetched after the restart, since the networks belong to the world just created.
    const auto& pelion = world->service<ads::AdNetworks>().simulatedPelion();
    const int before = interstitialRequests();
    run(std::string("call GamePlayController ") + c.op);
    if (c.after > 0) {
      // For the failure this ends at 2.95 s with no request made, and the 0.1 s after it reaches
      // 3.05 s. The other two operations ask at once and skip the wait.
      run("wait " + engine::formatFloat(static_cast<float>(c.after) - 0.05f));
      EXPECT_EQ(interstitialRequests(), before);
      run("wait 0.1");
    }
    EXPECT_EQ(interstitialRequests(), before + 1);
    // Fatal when empty, because back() on an empty container is undefined.
    ASSERT_FALSE(pelion.onScreen().empty());
    EXPECT_EQ(pelion.onScreen().back().kind, "interstitial");
  }
}

TEST_F(LevelOutcomeTest, EachDefeatCountsOneDeathAndShowsTheFailPanelThreeSecondsLater) {
  start(true, 0);
  for (int defeat = 1; defeat <= 2; ++defeat) {
    SCOPED_TRACE(defeat);
    // The death is counted at once, while the panel, the sound and the loss of the input device
    // follow three seconds later.
    run("call PlayerCharacter ChangeHealth 0");
    EXPECT_EQ(number("get int TotalDeath"), defeat);
    run("wait 2.95");
    EXPECT_FALSE(failed());
    EXPECT_EQ(run("count InputDeviceManager"), "1");
    run("wait 0.1");
    EXPECT_TRUE(failed());
    // The sound manager outlives the replay, so its count goes on from the first round: 1, then 2.
    EXPECT_EQ(sounds(world->findShared<SoundManager>()->gameFail), defeat);
    EXPECT_EQ(run("count InputDeviceManager"), "0");
    // More blows on a defeated player count no second death.
    run("call GamePlayController PlayerHealth");
    // Long enough for a second defeat, had the blow started one, to have run its three seconds.
    run("wait 3.1");
    EXPECT_EQ(number("get int TotalDeath"), defeat);
    // Replaying brings a fresh player for the second round, while TotalDeath stays in the profile.
    run("tap Canvas/FailPanel/ReplayButton");
    run("wait 2");
    EXPECT_FALSE(failed());
  }
}

TEST_F(LevelOutcomeTest, ADefeatWhileCompletionIsPendingStillFails) {
  start(true, 0);
  killAll();
  // The defeat falls due after 3 s and the completion after 5 s. Neither cancels the other, so
  // both panels are up at 5.1 s.
  run("call PlayerCharacter ChangeHealth 0");
  run("wait 5.1");
  EXPECT_TRUE(complete());
  EXPECT_TRUE(failed());
  EXPECT_EQ(run("get int TotalDeath"), "1");
}

TEST_F(LevelOutcomeTest, TenBlowsTakeFiftyHealthAndEachMakesTheScreenBleed) {
  start(true, 0);
  for (int blow = 0; blow < 10; ++blow) run("call GamePlayController PlayerHealth");
  // Each blow takes 5 health, so ten of them bring 100 down to 50. The blood grows by 0.05 a blow
  // to 0.5.
  EXPECT_EQ(health(), 50.f);
  EXPECT_EQ(world->service<packages::ScreenBlood>().amount(), 0.5f);
}

TEST_F(LevelOutcomeTest, OnceTheLevelIsCompleteNoShotLeavesManualOrAutomatic) {
  // The zombies stand at their spawns along the bottom wall.
  start(true, 0, true);
  run("call GamePlayController GameComplete");
  // The zombies stand idle once the level's end has taken the player's health.
  run("step 2");
  NPC_Zombie_AI& zombie = one<NPC_Zombie_AI>();
  const glm::vec3 at = zombie.transform().position();
  // Puts the player 8 units from the zombie along z, away from the wall, with a clear target to
  // aim at.
  run(fmt::format("move {} {}", engine::formatFloat(at.x), engine::formatFloat(at.z + 8.f)));
  run("aim " + zombie.object().path() + "/Mesh/Head");
  run("call GamePlayController AutoFire");
  // Read before firing, so that any round spent by the trigger or by automatic fire would show as
  // a difference.
  const int loaded = held().loaded;
  run("fire");
  run("step 30");
  // The enemy is recognised in the sights, which proves that the missing shot comes from the
  // finished level and not from a bad aim.
  EXPECT_EQ(run("field GamePlayController.isEnemy"), "1");
  EXPECT_EQ(held().loaded, loaded);
  EXPECT_EQ(world->findObjectOfType<shooter::Projectile>(), nullptr);
}

TEST_F(LevelOutcomeTest, NavigationLoadsTheLevelSceneOrTheMenuAtTimeScaleOne) {
  struct Case {
    const char* name;
    bool city;
    int level;
    const char* panel;  // shown over the paused level
    const char* button;
    const char* scene;
    int levelAfter;
    int clicks;  // the last level's next button plays the menu's click and its own
  };
  const Case cases[] = {
      {"next from city 3", true, 3, "CompletePanel", "NextButton", "CityLevel 2", 4, 1},
      {"next from city 9", true, 9, "CompletePanel", "NextButton", "MenuLoading 1", 9, 2},
      {"next from desert 0", false, 0, "CompletePanel", "NextButton", "DesertLevel 3", 1, 1},
      {"next from desert 9", false, 9, "CompletePanel", "NextButton", "MenuLoading 1", 9, 2},
      {"replay", true, 5, "PausePanel", "ReplayButton", "CityLevel 2", 5, 1},
      {"menu", false, 5, "FailPanel", "MenuButton", "MenuLoading 1", 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    start(c.city, c.level);
    // Pausing first sets the time scale to 0; otherwise finding it at 1 after the tap would prove
    // nothing.
    run("call " + controller + " PasueGame");
    run(std::string("activate Canvas/") + c.panel + " 1");
    // The complete panel's way out shows once its reward has been counted and paid (in real time).
    if (std::string_view(c.panel) == "CompletePanel") run("wait 15");
    // Taken right before the tap, so clicks from earlier rows or from loading do not count.
    const int clicks = sounds(world->findShared<SoundManager>()->btnClick);
    run(std::string("tap Canvas/") + c.panel + "/" + c.button);
    // The scale is already back at 1 on the tap itself, a frame before the new scene is in place.
    EXPECT_EQ(world->time().scale(), 1.f);
    EXPECT_EQ(sounds(world->findShared<SoundManager>()->btnClick), clicks + c.clicks);
    run("step 1");
    EXPECT_EQ(run("scene"), c.scene);
    // Next raises the current level, 3 to 4, except on level 9, which stays 9 and leads to the
    // menu. Replay and menu leave it as it was.
    EXPECT_EQ(number(std::string("get int ") + (c.city ? "CurrentLevel" : "CurrentLevelD")), c.levelAfter);
  }
}

}  // namespace

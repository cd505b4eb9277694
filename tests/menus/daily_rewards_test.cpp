// The claim cycle and its 24-hour rule on a test clock, without the window.

#include <gtest/gtest.h>

#include <stdexcept>

#include <date/date.h>

#include "menus/daily_rewards.h"

namespace {

namespace chr = std::chrono;
using chr::hours;
using chr::minutes;

// 2026-12-24 10:00 local time, one hour ahead of UTC.
DateTime tenOClock() {
  return DateTime::fromLocal(chr::sys_time<Ticks>(date::sys_days(date::year{2026} / 12 / 24)) + hours(9),
                             minutes(60));
}

// Runs one DailyRewards component on a clock that moves when the test says so. The three settings
// are read while start() builds the scene, so a test changes them before that call.
struct Cycle : ::testing::Test {
  engine::World world;
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>(tenOClock());
  int instanceId = 0;
  int cycleDays = 6;
  bool resetPrize = true;

  Cycle() { RewardClock::use(world, clock); }

  DailyRewards& start() {
    world.scenes().add(0, "rewards", [this](engine::World& w) {
      auto& r = w.createObject("DailyRewards").add<DailyRewards>();
      // Takes the time from the test clock, so initialisation is over after a single step.
      r.useCloudClock = false;
      r.instanceId = instanceId;
      r.resetPrize = resetPrize;
      for (int d = 1; d <= cycleDays; ++d) {
        Reward day;
        day.unit = "Cash";
        day.reward = 500 * d;
        r.rewards.push_back(day);
      }
    });
    world.loadNow(0);
    world.step();
    auto* r = world.findObjectOfType<DailyRewards>();
    EXPECT_TRUE(r && r->isInitialized);
    return *r;
  }
  // Time passes with the game in the background, then it comes back.
  void away(DailyRewards& r, TimeSpan span) {
    // The order matters: the pause has to be recorded before the clock moves, so that the return
    // can find the time spent away.
    r.OnApplicationPause(true);
    clock->advance(span);
    r.OnApplicationPause(false);
  }
  std::string claimText() { return world.prefs().getString("LastRewardTime"); }
  bool logged(std::string_view text) { return world.log().memory().contains(text); }
};

TEST_F(Cycle, TheFirstDayCanBeClaimedAtOnceAndOnlyOnce) {
  DailyRewards& r = start();
  EXPECT_EQ(r.availableReward, 1);
  r.ClaimPrize();
  EXPECT_EQ(world.prefs().getInt("LastReward"), 1);
  EXPECT_EQ(claimText(), "2026-12-24T10:00:00.0000000+01:00");
  // The default of -1 shows that a 0 was really stored.
  EXPECT_EQ(world.prefs().getInt("DebugTime", -1), 0);
  EXPECT_TRUE(logged("ID 0 Reward [Reward] Claimed!"));
  // The claim closes the day at once, so the second call finds nothing available, logs the error
  // and leaves the stored day alone.
  EXPECT_EQ(r.availableReward, 0);
  r.ClaimPrize();
  EXPECT_TRUE(logged("Error! The player is trying to claim the same reward twice."));
  EXPECT_EQ(world.prefs().getInt("LastReward"), 1);
}

TEST_F(Cycle, TheNextDayOpensTwentyFourHoursAfterTheClaimAndCloses48HoursAfter) {
  DailyRewards& r = start();
  r.ClaimPrize();
  struct Step {
    TimeSpan after;  // since the claim
    int available;
    int last;
  };
  // The lower edge belongs to the open window and the upper one does not: exactly 24 hours opens
  // day 2, exactly 48 hours restarts at day 1. The restart comes last because it also sets
  // lastReward back to 0.
  for (const Step& s : {Step{hours(23) + minutes(59), 0, 1}, Step{hours(24), 2, 1},
                        Step{hours(47) + minutes(59), 2, 1}, Step{hours(48), 1, 0}}) {
    // Measured from the claim each time, so the steps do not add up.
    clock->setWall(tenOClock() + s.after);
    // Must come before CheckRewards(), which judges by the stored `now` and not by the clock
    // itself.
    r.RefreshTime();
    r.CheckRewards();
    EXPECT_EQ(r.availableReward, s.available) << chr::duration_cast<minutes>(s.after).count();
    EXPECT_EQ(r.lastReward, s.last) << chr::duration_cast<minutes>(s.after).count();
  }
}

TEST_F(Cycle, AfterTheLastDayTheCycleStartsAgain) {
  DailyRewards& r = start();
  for (int day = 1; day <= 6; ++day) {
    ASSERT_EQ(r.availableReward, day);
    r.ClaimPrize();
    // After day 6 the gap is 30 hours, well short of 48, so the restart comes from the end of the
    // cycle and not from a missed day.
    away(r, hours(day == 6 ? 30 : 24));
  }
  EXPECT_EQ(r.availableReward, 1);
  EXPECT_EQ(r.lastReward, 0);
  r.ClaimPrize();
  EXPECT_EQ(world.prefs().getInt("LastReward"), 1);
}

TEST_F(Cycle, FiftyHoursAfterDayThreeTheCycleRestarts) {
  DailyRewards& r = start();
  for (int day = 1; day <= 3; ++day) {
    r.ClaimPrize();
    away(r, hours(day == 3 ? 50 : 24));
  }
  // 50 hours are two whole days, and that is what ends the run after day 3.
  EXPECT_EQ(r.days, 2);
  EXPECT_EQ(r.availableReward, 1);
  EXPECT_EQ(r.lastReward, 0);
}

TEST_F(Cycle, WithoutTheResetALongGapGoesOnWithTheNextDay) {
  resetPrize = false;
  DailyRewards& r = start();
  r.ClaimPrize();
  away(r, hours(24));
  r.ClaimPrize();
  // 120 hours would restart the cycle with resetPrize on. Here day 3 follows the two days already
  // claimed.
  away(r, hours(24 * 5));
  EXPECT_EQ(r.availableReward, 3);
  EXPECT_EQ(r.lastReward, 2);
}

TEST_F(Cycle, TheClockSetBackCountsByItsDistance) {
  DailyRewards& r = start();
  r.ClaimPrize();
  clock->shiftWall(-hours(6));
  r.RefreshTime();
  r.CheckRewards();
  EXPECT_EQ(r.availableReward, 0);
  // The next claim is due 24 hours after the last, and the clock stands 6 hours before it: 24 + 6
  // = 30. The display drops the whole day and shows 06:00:00.
  EXPECT_EQ(r.GetTimeDifference(), hours(30));
  EXPECT_EQ(r.GetFormattedTime(r.GetTimeDifference()), "06:00:00");
  clock->shiftWall(-hours(19));  // 25 hours before the claim
  r.RefreshTime();
  r.CheckRewards();
  // 25 hours in the wrong direction count like 25 hours forward, so day 2 opens.
  EXPECT_EQ(r.availableReward, 2);
}

TEST_F(Cycle, ATimeZoneOrSummerTimeChangeDoesNotMoveTheRule) {
  DailyRewards& r = start();
  r.ClaimPrize();
  // Flying west through three time zones and coming back 23 hours later: the wall clock says 06:00 + 1 day.
  clock->advance(hours(23));
  // Changes the offset alone. The instant stays 23 hours after the claim, so one hour remains
  // whatever the wall clock reads.
  clock->setOffset(minutes(-120));
  r.RefreshTime();
  r.CheckRewards();
  EXPECT_EQ(r.availableReward, 0);
  EXPECT_EQ(r.GetFormattedTime(r.GetTimeDifference()), "01:00:00");
  // The clocks go forward an hour overnight: the next claim is still 24 real hours after the last.
  clock->setOffset(minutes(120));
  r.RefreshTime();
  r.CheckRewards();
  EXPECT_EQ(r.availableReward, 0);
  clock->advance(hours(1));
  r.RefreshTime();
  r.CheckRewards();
  EXPECT_EQ(r.availableReward, 2);
}

TEST_F(Cycle, TheTestingOffsetMovesTheClaimAndIsStored) {
  DailyRewards& r = start();
  r.ClaimPrize();
  // The offset is added to the current time, so no RefreshTime() is needed for the check to see
  // day 2.
  r.debugTime = hours(24);
  r.CheckRewards();
  EXPECT_EQ(r.availableReward, 2);
  r.ClaimPrize();
  EXPECT_EQ(world.prefs().getInt("DebugTime"), 24);
  // The claim is stored at the shifted time, a day ahead of the clock, and the offset is kept
  // beside it in whole hours.
  EXPECT_EQ(claimText(), "2026-12-25T10:00:00.0000000+01:00");
  r.Reset();
  for (const char* key : {"LastReward", "LastRewardTime", "DebugTime"}) {
    // A fallback that comes back unchanged shows that the key itself is gone, not merely emptied.
    EXPECT_EQ(world.prefs().getString(key, "gone"), "gone") << key;
  }
}

TEST_F(Cycle, AnotherInstanceKeepsItsOwnKeys) {
  instanceId = 2;
  DailyRewards& r = start();
  r.ClaimPrize();
  // An instance other than 0 adds its number to each key, so several reward cycles can share one
  // profile.
  EXPECT_EQ(world.prefs().getInt("LastReward_2"), 1);
  EXPECT_EQ(world.prefs().getString("LastRewardTime_2"), "2026-12-24T10:00:00.0000000+01:00");
  EXPECT_EQ(world.prefs().getInt("DebugTime_2", -1), 0);
  EXPECT_EQ(world.prefs().getInt("LastReward", -1), -1);
  EXPECT_TRUE(logged("ID 2 Reward [Reward] Claimed!"));
}

TEST_F(Cycle, ADamagedProfileRestartsTheCycleWithAnErrorLine) {
  struct Case {
    const char* lastReward;
    int day;
    const char* time;
    const char* error;
  };
  // The last two entries have a readable claim time exactly 24 hours old, so the day number alone
  // is what gets them refused.
  for (const Case& c :
       {Case{"LastReward", 3, "yesterday", "is not a claim time"},
        Case{"LastReward", 3, "2026-12-24T10:00:00.0000000+25:00", "is not a claim time"},
        Case{"LastReward", 7, "2026-12-23T10:00:00.0000000+01:00", "is not a day of the 6-day cycle"},
        Case{"LastReward", -1, "2026-12-23T10:00:00.0000000+01:00", "is not a day of the 6-day cycle"}}) {
    world.prefs().setInt(c.lastReward, c.day);
    world.prefs().setString("LastRewardTime", c.time);
    const size_t before = world.log().memory().total();
    DailyRewards* r = world.findObjectOfType<DailyRewards>();
    // The first case starts the component with the damage already stored. The later ones damage
    // the profile under the running component, which works because CheckRewards() reads the stored
    // values again.
    if (!r) r = &start();
    r->CheckRewards();
    EXPECT_EQ(r->availableReward, 1) << c.time;
    EXPECT_EQ(r->lastReward, 0) << c.time;
    bool found = false;
    // Lines from before this case are left out, or the error of an earlier one with the same text
    // would count.
    for (const auto& line : world.log().memory().linesSince(before)) {
      found |= line.level == engine::LogLevel::Error && line.text.find(c.error) != std::string::npos;
    }
    EXPECT_TRUE(found) << c.time;
    // A fresh claim must replace the damaged values, so the player is not stuck.
    r->ClaimPrize();
    EXPECT_EQ(world.prefs().getInt("LastReward"), 1);
  }
}

TEST_F(Cycle, AGrantThatFailsHalfWayStoresNeitherItNorTheClaim) {
  DailyRewards& r = start();
  bool fail = true;
  r.onClaimPrize.add([&](int day) {
    // Writes the coins before it throws, so there is a half-finished grant to undo.
    world.prefs().setInt("TotalCoins", world.prefs().getInt("TotalCoins") + 500 * day);
    if (fail) throw std::runtime_error("the menu is gone");
  });
  r.ClaimPrize();
  // The coins written by the listener are taken back together with the claim. Keeping either one
  // would mean a reward without a claim or a claim without its reward.
  EXPECT_EQ(world.prefs().getInt("TotalCoins"), 0);
  EXPECT_EQ(world.prefs().getString("LastRewardTime", "none"), "none");
  EXPECT_TRUE(
      logged("daily reward: the claim of day 1 failed (the menu is gone); nothing was granted or stored"));
  EXPECT_FALSE(logged("ID 0 Reward [Reward] Claimed!"));
  // The day is still there to claim, once.
  EXPECT_EQ(r.availableReward, 1);
  fail = false;
  r.ClaimPrize();
  // The second call must not reach the listener, or the total would be 1000 and not 500.
  r.ClaimPrize();
  EXPECT_EQ(world.prefs().getInt("TotalCoins"), 500);
  EXPECT_EQ(world.prefs().getInt("LastReward"), 1);
}

TEST_F(Cycle, AClaimStoredFarAheadOfTheClockIsCountedByItsDistanceWithAnErrorLine) {
  world.prefs().setInt("LastReward", 4);
  world.prefs().setString("LastRewardTime", "2999-01-01T00:00:00.0000000Z");
  DailyRewards& r = start();
  // Nearly a thousand years is far beyond 48 hours, so the distance restarts the cycle. The claim
  // that follows stores the present time and so clears the bad value.
  EXPECT_EQ(r.availableReward, 1);
  EXPECT_EQ(r.lastReward, 0);
  EXPECT_TRUE(
      logged("daily reward: the last claim \"2999-01-01T00:00:00.0000000Z\" lies ahead of the clock "
             "(2026-12-24T10:00:00.0000000+01:00); the time is counted by its distance"));
  r.ClaimPrize();
  EXPECT_EQ(claimText(), "2026-12-24T10:00:00.0000000+01:00");
  EXPECT_EQ(r.availableReward, 0);
}

TEST_F(Cycle, TimeWithoutFramesCountsOnTheNextTick) {
  DailyRewards& r = start();
  r.ClaimPrize();
  const TimeSpan frame = chr::duration_cast<TimeSpan>(chr::nanoseconds(world.fixedStepNs()));
  // Ordinary frames move the time on by their own length.
  world.step();
  r.TickTime();
  // The test clock has not moved, so this step comes from the length of the frame.
  EXPECT_EQ(r.now, tenOClock() + frame);
  // The program is suspended for 30 hours with the menu open: no frames, no return from the background.
  clock->advance(hours(30));
  world.step();
  r.TickTime();
  // One frame and 30 hours, not two frames: when the clock has moved further than the frame, its
  // distance is used in place of the frame's length.
  EXPECT_EQ(r.now, tenOClock() + frame + hours(30));
  r.CheckRewards();
  EXPECT_EQ(r.availableReward, 2);
}

TEST_F(Cycle, ADamagedTestingOffsetIsIgnored) {
  // Stored before start(), which reads it. In ticks of 100 ns this would be 7.2e19, more than a
  // signed 64-bit number can hold (about 9.2e18), so it must be refused before any conversion.
  world.prefs().setInt("DebugTime", 2'000'000'000);
  DailyRewards& r = start();
  EXPECT_EQ(r.debugTime, TimeSpan{0});
  EXPECT_TRUE(
      logged("daily reward: the stored \"DebugTime\" of 2000000000 hours is out of range; no testing offset "
             "is used"));
}

TEST_F(Cycle, OneComponentPerInstanceLivesAcrossLoads) {
  DailyRewards& first = start();
  // Builds the scene again, and with it a second component of the same instance. The one already
  // running has to stay and the newcomer has to go, hence the comparison of addresses.
  world.load(0);
  world.stepFrames(2);
  EXPECT_EQ(world.findObjectsOfType<DailyRewards>().size(), 1u);
  EXPECT_EQ(world.findObjectOfType<DailyRewards>(), &first);
}

}  // namespace

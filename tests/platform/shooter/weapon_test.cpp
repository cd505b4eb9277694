/*
 * Checks firing, reloading and weapon switching frame by frame, mostly through a Rig with
 * recording hooks. A shot is a request on the input component that a later step carries out, while
 * a reload is asked of the manager at once and then needs time to finish. The value-parameterized
 * suites run one scenario over a table of numbers, and the single tests cover order, refusal and
 * cancellation. Many setups switch automatic reloading off so that only the explicit request can
 * change the counts.
 */
#include <gtest/gtest.h>

#include "rig.h"

using shooter_test::gun;
using shooter_test::Rig;

namespace {

struct FireRateCase {
  float fireRate;
  int expectedShots;  // in one second of requests every frame
};

// GoogleTest finds this by argument-dependent lookup and prints the rate in place of the raw bytes
// of the struct.
void PrintTo(const FireRateCase& c, std::ostream* os) {
  *os << c.fireRate;
}

class FireRate : public ::testing::TestWithParam<FireRateCase> {};

TEST_P(FireRate, ShotsRequestedEveryFrameLeaveNoFasterThanTheRate) {
  Rig rig({gun("Rifle", 1000, GetParam().fireRate)});
  rig.start();
  auto& w = rig.held();
  const int before = w.loaded;
  // Sixty frames are one second. The clip of 1000 cannot run empty, so no reload disturbs the
  // count.
  for (int frame = 0; frame < 60; ++frame) {
    rig.player.input->shoot();
    rig.world.step();
  }
  EXPECT_EQ(rig.shots(w, before), GetParam().expectedShots);
}

// Rate 60 needs an interval of exactly one frame, so a rounding error there would lose shots. Rate
// 7 has an interval of about 8.6 frames, which never falls on a frame boundary, yet the seventh
// shot is due after 6/7 of a second and still fits. Rate 0 sets no limit, which leaves one shot
// per frame.
INSTANTIATE_TEST_SUITE_P(Weapons, FireRate,
                         ::testing::Values(FireRateCase{60.f, 60}, FireRateCase{10.f, 10},
                                           FireRateCase{7.f, 7}, FireRateCase{4.f, 4},
                                           FireRateCase{0.f, 60}));

TEST(Weapons, AQueuedShotWaitsForTheFireRateAndTwoRequestsMakeOneShot) {
  Rig rig({gun("Pistol", 10, 2.f)});
  rig.start();
  auto& w = rig.held();
  rig.player.input->shoot();
  rig.world.step();
  ASSERT_EQ(w.loaded, 9);
  rig.player.input->shoot();
  rig.player.input->shoot();
  // Two shots a second means 0.5 s between them. After 0.45 s the request still waits, and the
  // next 0.1 s carries it past the limit.
  rig.world.runFor(0.45);
  EXPECT_EQ(w.loaded, 9);
  EXPECT_TRUE(rig.player.input->hasPendingShot());
  rig.world.runFor(0.1);
  EXPECT_EQ(w.loaded, 8);
  EXPECT_FALSE(rig.player.input->hasPendingShot());
  // Long enough for two more shots, had the second request been stored separately.
  rig.world.runFor(1.0);
  EXPECT_EQ(w.loaded, 8);
}

TEST(Weapons, TheHooksSeeEveryPrimaryShotAndCanRefuseIt) {
  // One round remains after the first shot, so no automatic reload adds events to the lists below.
  Rig rig({gun("Pistol", 2)}, {1, 0, 0, 0});
  rig.start();
  auto& w = rig.held();
  rig.player.input->shoot();
  rig.world.step();
  EXPECT_EQ(rig.hooks->events, (std::vector<std::string>{"allowShot", "hasAmmo true", "afterShot"}));

  rig.hooks->events.clear();
  rig.hooks->allowShots = false;
  rig.player.input->shoot();
  rig.world.step();
  EXPECT_EQ(rig.hooks->events, (std::vector<std::string>{"allowShot"}));
  EXPECT_EQ(w.loaded, 1);
  EXPECT_FALSE(rig.player.input->hasPendingShot());  // a refused shot is dropped, not kept
  // Allowing shots again without a new request must fire nothing, which shows that the refusal
  // used the request up.
  rig.hooks->allowShots = true;
  rig.world.step();
  EXPECT_EQ(w.loaded, 1);
}

TEST(Weapons, HasAmmoTellsWhetherTheReserveStillHoldsAmmunition) {
  Rig rig({gun("Pistol", 5)}, {0, 0, 0, 0});
  rig.start();
  rig.player.input->shoot();
  rig.world.step();
  // The clip was full when the shot left, so the false here speaks of the reserve alone.
  EXPECT_EQ(rig.hooks->count("hasAmmo false"), 1u);
  // Unlimited ammunition counts as a reserve even though the store still holds zero.
  rig.held().unlimitedAmmo = true;
  rig.world.step();  // past nothing: the next shot is a new request
  rig.player.input->shoot();
  rig.world.step();
  EXPECT_EQ(rig.hooks->count("hasAmmo true"), 1u);
}

TEST(Weapons, AnEmptyWeaponDropsTheShot) {
  auto setup = gun("Pistol", 5);
  setup.loaded = 0;
  setup.autoReload = false;
  Rig rig({setup}, {0, 0, 0, 0});
  rig.start();
  rig.player.input->shoot();
  rig.world.stepFrames(3);
  EXPECT_FALSE(rig.player.input->hasPendingShot());
  // An empty weapon never gets as far as the hook, so the hook cannot be used to notice a dry
  // trigger.
  EXPECT_EQ(rig.hooks->count("allowShot"), 0u);
}

// One row of the reload table: the counts before the request, the time that passes, and the counts
// expected afterwards.
struct ReloadCase {
  const char* name;
  bool oneAtATime;
  int clip, loaded, reserve;
  double wait;  // seconds after the request
  int expectedLoaded, expectedReserve;
  bool stillReloading;
};

void PrintTo(const ReloadCase& c, std::ostream* os) {
  *os << c.name;
}

class Reloads : public ::testing::TestWithParam<ReloadCase> {};

TEST_P(Reloads, FillTheClipAtOnceOrOneUnitPerStep) {
  const auto& c = GetParam();
  auto setup = gun("Gun", c.clip);
  setup.loaded = c.loaded;
  setup.reloadOneAtATime = c.oneAtATime;
  // Waits of 0.2 and 0.3 s fall on either side of this time, and 0.55 s covers two steps of it.
  setup.reloadTime = 0.25f;
  setup.autoReload = false;
  Rig rig({setup}, {c.reserve, 0, 0, 0});
  rig.start();
  rig.player.manager->reloadWeapon();
  rig.world.runFor(c.wait);
  EXPECT_EQ(rig.held().loaded, c.expectedLoaded);
  EXPECT_EQ(rig.reserve(), c.expectedReserve);
  EXPECT_EQ(rig.held().isReloading(), c.stillReloading);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, Reloads,
    ::testing::Values(ReloadCase{"clip_before_time", false, 12, 2, 100, 0.2, 2, 100, true},
                      ReloadCase{"clip_after_time", false, 12, 2, 100, 0.3, 12, 90, false},
                      ReloadCase{"clip_short_reserve", false, 12, 2, 4, 0.3, 6, 0, false},
                      ReloadCase{"one_unit_after_one_step", true, 6, 2, 100, 0.3, 3, 99, true},
                      ReloadCase{"one_unit_after_two_steps", true, 6, 2, 100, 0.55, 4, 98, true},
                      ReloadCase{"one_unit_stops_when_full", true, 6, 2, 100, 2.0, 6, 96, false},
                      ReloadCase{"one_unit_stops_when_reserve_ends", true, 6, 2, 1, 2.0, 3, 0, false},
                      ReloadCase{"full_clip_does_not_reload", false, 12, 12, 100, 1.0, 12, 100, false},
                      ReloadCase{"full_shotgun_loads_no_seventh_shell", true, 6, 6, 100, 2.0, 6, 100, false},
                      ReloadCase{"nothing_in_reserve", false, 12, 2, 0, 1.0, 2, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Weapons, AReloadAskedForWithAFullClipDoesNotStartNorHoldBackTheNextShot) {
  for (bool oneAtATime : {false, true}) {
    SCOPED_TRACE(oneAtATime ? "one shell at a time" : "whole clip");
    auto setup = gun("Gun", 6);
    setup.reloadOneAtATime = oneAtATime;
    setup.autoReload = false;
    Rig rig({setup});
    rig.start();
    rig.player.manager->reloadWeapon();
    // Checked before any frame runs: the request itself must be turned down, not started and then
    // ended.
    EXPECT_FALSE(rig.held().isReloading());
    EXPECT_TRUE(rig.held().readyToFire());
    rig.player.input->shoot();
    rig.world.step();
    EXPECT_EQ(rig.held().loaded, 5);
  }
}

TEST(Weapons, UnlimitedAmmunitionRefillsWithoutTouchingTheReserve) {
  auto setup = gun("Gun", 8);
  setup.loaded = 0;
  setup.unlimitedAmmo = true;
  setup.autoReload = false;
  Rig rig({setup}, {0, 0, 0, 0});
  rig.start();
  rig.player.manager->reloadWeapon();
  // Just past the helper's reload time of 0.5 s.
  rig.world.runFor(0.6);
  EXPECT_EQ(rig.held().loaded, 8);
  EXPECT_EQ(rig.reserve(), 0);
}

TEST(Weapons, AReloadRequestRunsThroughTheHooksAndIsIgnoredWhileOneRuns) {
  auto setup = gun("Gun", 12);
  setup.loaded = 2;
  setup.autoReload = false;
  Rig rig({setup});
  rig.start();
  rig.player.manager->reloadWeapon();
  rig.player.manager->reloadWeapon();  // running: ignored entirely, no hook hears of it
  EXPECT_EQ(rig.hooks->events, (std::vector<std::string>{"allowReload", "afterReloadRequest"}));
  rig.world.runFor(0.6);
  // The need is the free room in the clip, 12 - 2 = 10. It is asked for when the time is up, not
  // at the request, and the refill is reported before the reload's end.
  EXPECT_EQ(rig.hooks->events, (std::vector<std::string>{"allowReload", "afterReloadRequest", "need 10",
                                                         "refilled 12", "reloadFinished"}));

  rig.hooks->events.clear();
  // Makes room in the clip, so that only the refusal can keep the reload from starting.
  rig.held().loaded = 3;
  rig.hooks->allowReloads = false;
  rig.player.manager->reloadWeapon();
  // afterReloadRequest comes even after a refusal, so it says that a request was made, not that a
  // reload began.
  EXPECT_EQ(rig.hooks->events, (std::vector<std::string>{"allowReload", "afterReloadRequest"}));
  EXPECT_FALSE(rig.held().isReloading());
}

TEST(Weapons, ARequestWhileTheWeaponIsInactiveIsIgnoredEntirely) {
  Rig rig({gun("Gun", 12)});
  rig.start();
  // There is room to load, so only the inactive object can explain the silence of the hooks.
  rig.held().loaded = 1;
  rig.held().object().setActive(false);
  rig.player.manager->reloadWeapon();
  EXPECT_TRUE(rig.hooks->events.empty());
}

struct CapCase {
  const char* name;
  bool oneAtATime;
  bool unlimited;
  int loaded, reserve;
  // Empty leaves the refill to the normal rule, unlike 0, which loads nothing.
  std::optional<int> cap;
  int expectedLoaded, expectedReserve;
};

void PrintTo(const CapCase& c, std::ostream* os) {
  *os << c.name;
}

class RefillCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(RefillCap, TheHookDecidesHowMuchARefillLoads) {
  const auto& c = GetParam();
  auto setup = gun("Gun", 12);
  setup.loaded = c.loaded;
  setup.reloadOneAtATime = c.oneAtATime;
  setup.unlimitedAmmo = c.unlimited;
  setup.autoReload = false;
  Rig rig({setup}, {c.reserve, 0, 0, 0});
  rig.hooks->refillCap = c.cap;
  rig.start();
  rig.player.manager->reloadWeapon();
  // Ample even one round at a time: ten rounds at 0.5 s each take 5 s.
  rig.world.runFor(10.0);
  EXPECT_EQ(rig.held().loaded, c.expectedLoaded);
  EXPECT_EQ(rig.reserve(), c.expectedReserve);
}

// With need 10, a cap of 5 gives 2 + 5 = 7 and leaves 50 - 5 = 45. A cap of 10 equals the need, so
// the hook gives no answer and the clip fills as usual. A capped refill is taken from the reserve
// even with unlimited ammunition: 2 + 3 = 5 and 50 - 3 = 47.
INSTANTIATE_TEST_SUITE_P(
    Weapons, RefillCap,
    ::testing::Values(CapCase{"cap_below_need", false, false, 2, 50, 5, 7, 45},
                      CapCase{"cap_at_need_is_normal", false, false, 2, 50, 10, 12, 40},
                      CapCase{"cap_zero_loads_nothing", false, false, 2, 50, 0, 2, 50},
                      CapCase{"cap_applies_to_unlimited", false, true, 2, 50, 3, 5, 47},
                      CapCase{"cap_never_drives_the_counter_below_zero", false, false, 2, 1, 1, 3, 0},
                      CapCase{"one_unit_with_cap_zero_stops", true, false, 2, 50, 0, 2, 50},
                      CapCase{"no_cap_normal_refill", false, false, 2, 50, std::nullopt, 12, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// One row for the automatic reload: the weapon's own setting, the hook's answer and the reserve,
// which must all favour a reload before it happens.
struct AutoCase {
  const char* name;
  bool autoReload;
  bool hookAllows;
  int reserve;
  int expectedLoaded;
};

void PrintTo(const AutoCase& c, std::ostream* os) {
  *os << c.name;
}

class AutoReload : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoReload, AnEmptyWeaponReloadsByItselfWhenSetToAndAllowed) {
  const auto& c = GetParam();
  auto setup = gun("Gun", 6);
  setup.loaded = 1;
  setup.autoReload = c.autoReload;
  Rig rig({setup}, {c.reserve, 0, 0, 0});
  rig.hooks->allowAuto = c.hookAllows;
  rig.start();
  rig.player.input->shoot();
  rig.world.step();
  // The single loaded round is gone and nothing has been refilled yet. Without this stop, the
  // later count could not be credited to the automatic reload.
  ASSERT_EQ(rig.held().loaded, 0);
  rig.world.runFor(1.0);
  EXPECT_EQ(rig.held().loaded, c.expectedLoaded);
}

INSTANTIATE_TEST_SUITE_P(Weapons, AutoReload,
                         ::testing::Values(AutoCase{"reloads", true, true, 30, 6},
                                           AutoCase{"not_set_to_reload", false, true, 30, 0},
                                           AutoCase{"hook_refuses", true, false, 30, 0},
                                           AutoCase{"nothing_to_load", true, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Weapons, ARefusedAutoReloadAsksAgainEveryFrameOnlyWhileSomethingCouldBeLoaded) {
  auto setup = gun("Gun", 6);
  setup.loaded = 0;
  Rig rig({setup}, {30, 0, 0, 0});
  rig.hooks->allowAuto = false;
  rig.start();
  rig.world.stepFrames(10);
  const size_t asked = rig.hooks->count("autoReload");
  EXPECT_GE(asked, 9u);
  // Empties the reserve directly. With nothing to load, the question must stop, so the count stays
  // where it was.
  rig.player.ammo->ammo[0].count = 0;
  rig.world.stepFrames(10);
  EXPECT_EQ(rig.hooks->count("autoReload"), asked);
}

TEST(Weapons, SwitchingAwayCutsAReloadShortWithoutFinishing) {
  auto a = gun("A", 12);
  a.loaded = 2;
  a.autoReload = false;
  Rig rig({a, gun("B", 6)});
  rig.start();
  // Keeps the first weapon by reference, because held() gives the other one after the switch.
  auto& first = rig.held();
  rig.player.manager->reloadWeapon();
  rig.player.manager->nextWeapon();
  // Twice the reload time, so a reload that went on in the background would show in the counts.
  rig.world.runFor(1.0);
  EXPECT_EQ(first.loaded, 2);
  EXPECT_FALSE(first.isReloading());
  EXPECT_EQ(rig.hooks->count("reloadFinished"), 0u);
  EXPECT_EQ(rig.reserve(), 100);
}

TEST(Weapons, WithoutHooksTheWeaponSystemIsAPlainShooter) {
  auto setup = gun("Pistol", 3);
  Rig rig({setup}, {4, 0, 0, 0}, /*withHooks=*/false);
  rig.start();
  for (int i = 0; i < 3; ++i) {
    rig.player.input->shoot();
    rig.world.step();
  }
  EXPECT_EQ(rig.held().loaded, 0);
  rig.world.runFor(0.6);  // reloads by itself
  // The reserve of 4 fills the clip of 3 and leaves 1.
  EXPECT_EQ(rig.held().loaded, 3);
  EXPECT_EQ(rig.reserve(), 1);
}

TEST(Weapons, AMissingAmmunitionEntrySaysSoOnceAndLoadsNothing) {
  auto setup = gun("Gun", 6);
  // The store has entries 0 to 3, so kind 7 does not exist. The empty weapon looks for it over
  // several frames, but the message may appear just once.
  setup.ammoKind = 7;
  setup.loaded = 0;
  Rig rig({setup});
  rig.start();
  rig.world.stepFrames(5);
  EXPECT_EQ(rig.world.log().memory().count("AmmoStore on Player: no ammunition entry 7 (the store has 4)"),
            1u);
  rig.player.manager->reloadWeapon();
  rig.world.runFor(1.0);
  EXPECT_EQ(rig.held().loaded, 0);
}

}  // namespace

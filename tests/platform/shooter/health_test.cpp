/*
 * Checks that a character's health stays between 0 and 100 and that death is notified once for
 * each fall to zero. Health is set outright with one call and lowered with another, and both obey
 * the same limits. Listeners on the death event count the notifications, one as a lambda and one
 * wired by operation name.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/shooter.h"

namespace {

struct Fixture : ::testing::Test {
  engine::World world;
  shooter::PlayerCharacter& player = world.createObject("Player").add<shooter::PlayerCharacter>();
  int deaths = 0;
  void SetUp() override {
    // Full health is set before the listener joins, so each test starts at 100 with no deaths
    // counted.
    player.changeHealth(100.f);
    player.onDead.add([this] { ++deaths; });
  }
};

using Health = Fixture;

struct HealthCase {
  const char* name;
  float start;
  bool change;  // change to `value`, else reduce by it
  float value;
  float expected;
};
void PrintTo(const HealthCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture is already a GoogleTest test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HealthChanges : public Fixture, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthChanges, StayBetweenZeroAndTheMaximum) {
  const auto& c = GetParam();
  // Sets the starting health outright, replacing the 100 from SetUp().
  player.changeHealth(c.start);
  if (c.change) {
    player.changeHealth(c.value);
  } else {
    player.reduceHealth(c.value);
  }
  EXPECT_FLOAT_EQ(player.currentHealth(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Health, HealthChanges,
                         ::testing::Values(HealthCase{"change_caps_at_maximum", 50.f, true, 150.f, 100.f},
                                           HealthCase{"change_sets", 20.f, true, 99.9f, 99.9f},
                                           HealthCase{"reduce_takes", 100.f, false, 5.f, 95.f},
                                           HealthCase{"reduce_stops_at_zero", 3.f, false, 100.f, 0.f},
                                           HealthCase{"negative_change_is_zero", 50.f, true, -4.f, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Health, TenBlowsOfFiveTakeFifty) {
  for (int i = 0; i < 10; ++i) player.reduceHealth(5.f);
  EXPECT_FLOAT_EQ(player.currentHealth(), 50.f);
  EXPECT_EQ(deaths, 0);
}

TEST_F(Health, DeathIsNotifiedOnceWhenHealthReachesZero) {
  player.reduceHealth(60.f);
  EXPECT_EQ(deaths, 0);
  // 60 and 40 bring the health to exactly zero, which already counts as death.
  player.reduceHealth(40.f);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(player.isDead());
  player.reduceHealth(5.f);
  // Neither another blow nor setting zero again notifies while he is dead.
  player.changeHealth(0.f);
  EXPECT_EQ(deaths, 1);
}

TEST_F(Health, AHealBringsHimBackAndALaterFallNotifiesAgain) {
  player.reduceHealth(100.f);
  // Rising above zero ends the death, so the next fall is a new one and makes the second
  // notification.
  player.changeHealth(100.f);
  EXPECT_FALSE(player.isDead());
  player.reduceHealth(100.f);
  EXPECT_EQ(deaths, 2);
}

class Level : public engine::Component {
 public:
  static constexpr std::string_view kType = "HealthTestLevel";
  int fails = 0;
  void GameFail() { ++fails; }
  static void describe(engine::Describe<Level>& d) { d.op("GameFail", &Level::GameFail); }
};

TEST_F(Health, TheDeathListenerCanBeWiredByOperationName) {
  auto& level = world.createObject("Level").add<Level>();
  ASSERT_TRUE(player.onDead.add(level, "GameFail"));
  // Twice the health in one blow still makes a single call.
  player.reduceHealth(200.f);
  EXPECT_EQ(level.fails, 1);
}

TEST_F(Health, AProjectileDamagesTheCharacterItStrikes) {
  // Goes through the interface, so the damage reaches the health without the caller knowing the
  // character's type.
  shooter::Damageable& target = player;
  target.applyDamage(30.f);
  EXPECT_FLOAT_EQ(player.currentHealth(), 70.f);
}

}  // namespace

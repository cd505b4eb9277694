/*
 * Checks which weapon is held after the start, after a direct request and after switching to the
 * next. Each test builds a rig with three guns, sets the slots or the hooks, and starts it. The
 * results are read from the manager's current weapon name, the active objects, the log and the
 * events the hooks recorded.
 */
#include <gtest/gtest.h>

#include "rig.h"

using shooter_test::gun;
using shooter_test::Rig;

namespace {

std::vector<shooter::GunSpec> threeGuns() {
  return {gun("Pistol", 12), gun("Rifle", 30), gun("vRPG7", 1)};
}

TEST(Equip, TheFirstFrameEquipsTheSlotTheHooksNameAndHidesTheOthers) {
  Rig rig(threeGuns());
  // Slots count from zero, so 2 is the third gun. It has to be set before start(), which reads it.
  rig.hooks->start = 2;
  rig.start();
  EXPECT_EQ(rig.player.manager->currentWeaponName(), "vRPG7");
  EXPECT_TRUE(rig.player.weapons[2]->object().activeInHierarchy());
  EXPECT_FALSE(rig.player.weapons[0]->object().activeInHierarchy());
  EXPECT_FALSE(rig.player.weapons[1]->object().activeInHierarchy());
  // The held weapon is the only active one, so the scene's first active weapon is the held one.
  EXPECT_EQ(rig.world.findObjectOfType<shooter::Weapon>(), rig.player.weapons[2].get());
}

TEST(Equip, AnInvalidSlotIsRefusedAndTheHeldWeaponStays) {
  Rig rig(threeGuns());
  rig.start();
  // Made invalid only after the start, so the refusal comes from the request itself.
  rig.player.slots[1]->valid = false;
  EXPECT_FALSE(rig.player.equipArea->equip(1));
  EXPECT_EQ(rig.player.manager->currentWeaponName(), "Pistol");
  EXPECT_FALSE(rig.player.weapons[1]->object().activeInHierarchy());
}

struct StartCase {
  const char* name;
  int wanted;
  // One flag for each slot, in the order of threeGuns().
  std::vector<bool> valid;
  std::string expected;
  bool errorLine;
};
// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class StartSlot : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartSlot, AStartSlotThatCannotBeEquippedFallsBackToTheFirstValidOne) {
  const auto& c = GetParam();
  Rig rig(threeGuns());
  for (size_t i = 0; i < c.valid.size(); ++i) rig.player.slots[i]->valid = c.valid[i];
  rig.hooks->start = c.wanted;
  rig.start();
  EXPECT_EQ(rig.player.manager->currentWeaponName(), c.expected);
  bool sawError = false;
  // One error anywhere in the log is enough; the cases with a usable start slot must log none.
  for (const auto& line : rig.world.log().memory().lines()) sawError |= line.level == engine::LogLevel::Error;
  EXPECT_EQ(sawError, c.errorLine);
}

INSTANTIATE_TEST_SUITE_P(Equip, StartSlot,
                         ::testing::Values(StartCase{"valid", 1, {true, true, true}, "Rifle", false},
                                           StartCase{"past_the_last", 3, {true, true, true}, "Pistol", true},
                                           StartCase{"negative", -3, {true, true, true}, "Pistol", true},
                                           StartCase{"invalid", 2, {false, true, false}, "Rifle", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Equip, NextWeaponSkipsInvalidSlotsWrapsRoundAndTellsTheHooks) {
  Rig rig(threeGuns());
  rig.start();
  rig.player.slots[1]->valid = false;
  // From slot 0 the invalid slot 1 is passed over for slot 2, and the next call wraps round to
  // slot 0.
  rig.player.input->nextWeapon();
  EXPECT_EQ(rig.player.manager->currentWeaponName(), "vRPG7");
  rig.player.input->nextWeapon();
  EXPECT_EQ(rig.player.manager->currentWeaponName(), "Pistol");
  // Only the two switches are listed: equipping at the start does not count as one.
  EXPECT_EQ(rig.hooks->events, (std::vector<std::string>{"switched to vRPG7", "switched to Pistol"}));
}

TEST(Equip, NextWeaponWithNoOtherValidSlotChangesNothing) {
  Rig rig(threeGuns());
  rig.start();
  rig.player.slots[1]->valid = false;
  rig.player.slots[2]->valid = false;
  rig.player.manager->nextWeapon();
  EXPECT_EQ(rig.player.manager->currentWeaponName(), "Pistol");
  // Ending on the weapon already held is no switch, so the hooks hear nothing.
  EXPECT_TRUE(rig.hooks->events.empty());
}

}  // namespace

/*
 * Checks that an ammunition count stays between zero and the largest int, whatever is added or
 * taken.
 */
#include "platform/shooter/ammo_store.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(AmmoCounter, AddStopsAtTheLimitsOfTheRange) {
  struct Case {
    int count;
    int amount;
    int expected;
  };
  // The extreme rows would overflow in plain int arithmetic, as kMax - 10 plus 200 does, and kMin
  // has no positive counterpart to negate it to.
  const Case cases[] = {
      {200, 50, 250},         {200, -50, 150},    {200, -500, 0},  {0, 0, 0},
      {kMax - 10, 200, kMax}, {kMax, kMax, kMax}, {kMax, 1, kMax}, {kMax - 1, 1, kMax},
      {200, kMin, 0},         {kMax, kMin, 0},    {0, kMin, 0},    {5, -kMax, 0},
  };
  for (const Case& c : cases) {
    shooter::AmmoCounter counter{"bullets", c.count};
    counter.add(c.amount);
    EXPECT_EQ(counter.count, c.expected) << c.count << " + " << c.amount;
  }
}

TEST(AmmoCounter, TakeAnswersWhatWasThereAtMost) {
  shooter::AmmoCounter counter{"rockets", 5};
  EXPECT_EQ(counter.take(3), 3);
  EXPECT_EQ(counter.take(kMax), 2);
  EXPECT_EQ(counter.take(1), 0);
  // A negative request takes nothing and must not add to the count either.
  EXPECT_EQ(counter.take(-4), 0);
  EXPECT_EQ(counter.count, 0);
}

}  // namespace

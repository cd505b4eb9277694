/*
 * Checks the text form in which claim times are stored, the reader for it, and the two display
 * forms. A DateTime pairs a UTC instant with an offset: the offset decides what is written, the
 * instant decides how much time has passed. The utc() helper builds the moments, and fromLocal()
 * then places the same instant in another zone.
 */
#include <gtest/gtest.h>

#include <date/date.h>

#include "menus/reward_time.h"

namespace {

namespace chr = std::chrono;

// The fraction counts ticks of 100 ns, seven digits to the second: Ticks{5000000} is half a
// second.
DateTime utc(int y, unsigned m, unsigned d, int h, int min, int s, Ticks fraction = Ticks{0}) {
  const auto day = date::sys_days(date::year{y} / m / d);
  return DateTime::fromUtc(chr::sys_time<Ticks>(day) + chr::hours(h) + chr::minutes(min) + chr::seconds(s) +
                           fraction);
}

TEST(ClaimTimeText, WritesSevenFractionDigitsAndTheOffsetOfLocalTimes) {
  const DateTime t = utc(2026, 12, 24, 9, 5, 7, Ticks{1234567});
  EXPECT_EQ(reward_time::toRoundTrip(t), "2026-12-24T09:05:07.1234567Z");
  EXPECT_EQ(reward_time::toRoundTrip(DateTime::fromLocal(t.instant, chr::minutes(60))),
            "2026-12-24T10:05:07.1234567+01:00");
  // 09:05 UTC less 330 minutes is 03:35, written with the offset -05:30.
  EXPECT_EQ(reward_time::toRoundTrip(DateTime::fromLocal(t.instant, chr::minutes(-330))),
            "2026-12-24T03:35:07.1234567-05:30");
  EXPECT_EQ(reward_time::toRoundTrip(DateTime::MinValue()), "0001-01-01T00:00:00.0000000Z");
  // Across midnight into the next day and year.
  EXPECT_EQ(
      reward_time::toRoundTrip(DateTime::fromLocal(utc(2026, 12, 31, 23, 30, 0).instant, chr::minutes(120))),
      "2027-01-01T01:30:00.0000000+02:00");
}

TEST(ClaimTimeText, ReadsBackTheSameMomentAndOffset) {
  for (const DateTime& t :
       {utc(2026, 12, 24, 9, 5, 7, Ticks{1234567}),
        DateTime::fromLocal(utc(2024, 2, 29, 23, 59, 59).instant, chr::minutes(60)),
        DateTime::fromLocal(utc(1999, 1, 1, 0, 0, 0).instant, chr::minutes(-600)), DateTime::MinValue()}) {
    const std::string text = reward_time::toRoundTrip(t);
    auto back = reward_time::parseRoundTrip(text);
    ASSERT_TRUE(back) << text;
    // Compares the whole DateTime, so an offset lost on the way would show here.
    EXPECT_EQ(*back, t) << text;
  }
}

TEST(ClaimTimeText, AcceptsShorterFractionsAndNoSuffixAsUtc) {
  const DateTime expected = utc(2026, 12, 24, 10, 0, 0, Ticks{5000000});
  for (const char* text :
       {"2026-12-24T10:00:00.5Z", "2026-12-24T10:00:00.500", "2026-12-24T11:00:00.5000000+01:00"}) {
    auto t = reward_time::parseRoundTrip(text);
    ASSERT_TRUE(t) << text;
    // Compares the instants alone, since 11:00 at +01:00 is the same moment as 10:00Z but carries
    // another offset.
    EXPECT_EQ(t->instant, expected.instant) << text;
  }
  auto plain = reward_time::parseRoundTrip("2026-12-24T10:00:00");
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->utc);
}

TEST(ClaimTimeText, RefusesWhatIsNotAClaimTime) {
  // Near misses beside plain garbage: a missing "T", hour 24, 29 February in a common year, a
  // fraction of no digits or of eight, an offset of 15 hours or without its colon, text after the
  // Z, and year 0.
  for (const char* text :
       {"", "garbage", "24/12/2026 10:00:00", "2026-12-24 10:00:00.0000000Z", "2026-13-01T10:00:00.0000000Z",
        "2026-02-29T10:00:00.0000000Z", "2026-12-24T24:00:00.0000000Z", "2026-12-24T10:60:00.0000000Z",
        "2026-12-24T10:00:00.Z", "2026-12-24T10:00:00.12345678Z", "2026-12-24T10:00:00.0000000+15:00",
        "2026-12-24T10:00:00.0000000+0100", "2026-12-24T10:00:00.0000000Zjunk",
        "0000-01-01T00:00:00.0000000Z", "2026-12-2aT10:00:00.0000000Z"}) {
    std::string why;
    EXPECT_FALSE(reward_time::parseRoundTrip(text, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

TEST(ClaimTimeText, ElapsedTimeIsBetweenMomentsWhateverTheOffsets) {
  const DateTime claim = DateTime::fromLocal(utc(2026, 3, 28, 9, 0, 0).instant, chr::minutes(60));
  // The next morning at the same wall-clock hour, after the clocks went forward an hour.
  const DateTime next = DateTime::fromLocal(utc(2026, 3, 29, 8, 0, 0).instant, chr::minutes(120));
  // Skips the eleven characters of "2026-03-29T" to reach the time of day.
  EXPECT_EQ(reward_time::toRoundTrip(next).substr(11, 8), "10:00:00");
  // 09:00 UTC to 08:00 UTC on the next day is 23 hours, although both wall clocks read 10:00.
  EXPECT_EQ(next - claim, chr::hours(23));
}

TEST(ClaimTimeText, CountdownShowsTheHoursWithinADay) {
  struct Case {
    TimeSpan span;
    const char* text;
  };
  // Whole days are dropped, so 30 hours show as 06:00:00. Fractions are cut and not rounded, and a
  // negative span carries its sign in each of the three parts.
  for (const Case& c :
       {Case{chr::minutes(1), "00:01:00"}, Case{chr::hours(30), "06:00:00"},
        Case{chr::hours(23) + chr::minutes(59) + chr::seconds(59) + Ticks{9999999}, "23:59:59"},
        Case{TimeSpan{0}, "00:00:00"},
        Case{-(chr::hours(1) + chr::minutes(2) + chr::seconds(3)), "-01:-02:-03"}}) {
    EXPECT_EQ(reward_time::formatHms(c.span), c.text);
  }
  // Shows the wall time, 03:04:05 UTC plus an hour, without naming the offset.
  EXPECT_EQ(reward_time::toLogText(DateTime::fromLocal(utc(2026, 1, 2, 3, 4, 5).instant, chr::minutes(60))),
            "2026/01/02 04:04:05");
}

}  // namespace

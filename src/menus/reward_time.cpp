/*
 * Turns moments into text and back, and formats time spans for a countdown. The writers first
 * split a moment into the fields of its local clock. The parser goes the opposite way: it reads
 * fields at fixed positions, checks them, builds the local time and subtracts the offset to reach
 * the instant.
 */
#include "menus/reward_time.h"

#include <cstdlib>

#include <date/date.h>
#include <fmt/format.h>

// The first day of year 1, which is also the earliest day parseRoundTrip accepts.
DateTime DateTime::MinValue() {
  return fromUtc(std::chrono::sys_time<Ticks>(date::sys_days(date::year{1} / 1 / 1)));
}

namespace reward_time {

namespace {

namespace chr = std::chrono;

// Reads exactly `n` digits at `pos`.
std::optional<int> digits(std::string_view s, size_t pos, size_t n) {
  // Checked before any character is read, so a text that is too short gives no value.
  if (pos + n > s.size()) return std::nullopt;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

bool expect(std::string_view s, size_t pos, char c) {
  return pos < s.size() && s[pos] == c;
}

// The local clock's reading of a moment, field by field.
struct Fields {
  int year;
  unsigned month, day;
  int64_t hours, minutes, seconds, fraction;
};

Fields fieldsOf(const DateTime& t) {
  const chr::local_time<Ticks> local = t.local();
  // Rounds down rather than towards zero, which matters before 1970: one hour before the epoch
  // becomes 23:00 on 31 December 1969, not a negative time of day.
  const auto day = chr::floor<date::days>(local);
  const date::year_month_day ymd{date::local_days(day.time_since_epoch())};
  const date::hh_mm_ss<Ticks> hms(local - day);
  return {static_cast<int>(ymd.year()),
          static_cast<unsigned>(ymd.month()),
          static_cast<unsigned>(ymd.day()),
          hms.hours().count(),
          hms.minutes().count(),
          hms.seconds().count(),
          hms.subseconds().count()};
}

// Two digits at least, a minus sign before them when negative: -6 is "-06".
std::string twoDigits(int64_t v) {
  // The sign is written separately because a width of 2 would count it, turning -6 into "-6".
  return (v < 0 ? "-" : "") + fmt::format("{:02}", v < 0 ? -v : v);
}

}  // namespace

std::string toRoundTrip(const DateTime& t) {
  const Fields f = fieldsOf(t);
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", f.year, f.month, f.day, f.hours,
                                 f.minutes, f.seconds, f.fraction);
  if (t.utc) return text + "Z";
  const auto minutes = t.offset.count();
  // Splitting the magnitude keeps the sign in front only: -210 minutes gives "-03:30".
  const auto magnitude = std::abs(minutes);
  return text + fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

std::optional<DateTime> parseRoundTrip(std::string_view s, std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<DateTime> {
    if (why) *why = reason;
    return std::nullopt;
  };
  const auto year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
  const auto hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second || !expect(s, 4, '-') || !expect(s, 7, '-') ||
      !expect(s, 10, 'T') || !expect(s, 13, ':') || !expect(s, 16, ':')) {
    return fail("not a date and time of the form 2026-12-24T10:00:00.0000000+01:00");
  }
  const date::year_month_day ymd{date::year{*year}, date::month{static_cast<unsigned>(*month)},
                                 date::day{static_cast<unsigned>(*day)}};
  // The calendar check knows month lengths and leap years, so 2026-02-29 is refused.
  if (*year < 1 || !ymd.ok()) return fail("no such day");
  if (*hour > 23 || *minute > 59 || *second > 59) return fail("no such time of day");

  // Position 19 is the first one after the seconds; the fraction and the suffix are both optional.
  size_t pos = 19;
  Ticks fraction{0};
  if (expect(s, pos, '.')) {
    ++pos;
    int n = 0;
    int64_t value = 0;
    // Stops after seven digits, the precision of a tick. An eighth digit stays unread and fails
    // below as unexpected text.
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && n < 7) {
      value = value * 10 + (s[pos] - '0');
      ++pos;
      ++n;
    }
    if (n == 0) return fail("a fraction of a second without digits");
    // Scales a short fraction up to ticks: ".25" reads as 25 with two digits, and five more zeros
    // make 2500000.
    for (; n < 7; ++n) value *= 10;
    fraction = Ticks(value);
  }

  DateTime t;
  if (pos == s.size()) {
    // A time without a suffix is taken as UTC.
    t.utc = true;
  } else if (s[pos] == 'Z' && pos + 1 == s.size()) {
    t.utc = true;
  } else if ((s[pos] == '+' || s[pos] == '-') && pos + 6 == s.size() && expect(s, pos + 3, ':')) {
    const auto oh = digits(s, pos + 1, 2), om = digits(s, pos + 4, 2);
    if (!oh || !om || *oh > 14 || *om > 59) return fail("not a UTC offset");
    const chr::minutes offset{*oh * 60 + *om};
    t.utc = false;
    // The sign covers hours and minutes together: "-03:30" is 210 minutes, negated as a whole.
    t.offset = s[pos] == '-' ? -offset : offset;
  } else {
    return fail("unexpected text after the time");
  }
  const Ticks sinceEpochLocal = date::sys_days(ymd).time_since_epoch() + chr::hours(*hour) +
                                chr::minutes(*minute) + chr::seconds(*second) + fraction;
  // Local time is ahead of UTC by the offset, so 10:00 at +01:00 is the instant 09:00 UTC.
  t.instant = chr::sys_time<Ticks>(sinceEpochLocal - t.offset);
  return t;
}

std::string toLogText(const DateTime& t) {
  const Fields f = fieldsOf(t);
  return fmt::format("{:04}/{:02}/{:02} {:02}:{:02}:{:02}", f.year, f.month, f.day, f.hours, f.minutes,
                     f.seconds);
}

// Each part is taken from what the larger ones leave. Whole days are dropped, so 25 hours and 5
// seconds show as "01:00:05". The casts round towards zero, so a negative span carries the sign on
// each nonzero part: -90 seconds gives "00:-01:-30".
std::string formatHms(TimeSpan span) {
  const auto h = chr::duration_cast<chr::hours>(span);
  const auto m = chr::duration_cast<chr::minutes>(span - h);
  const auto sec = chr::duration_cast<chr::seconds>(span - h - m);
  return twoDigits(h.count() % 24) + ":" + twoDigits(m.count()) + ":" + twoDigits(sec.count());
}

}  // namespace reward_time

#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The daily reward's notion of time: absolute moments kept with the local clock's offset from UTC, so that
// a claim stored in one time zone (or before a change to summer time) still counts 24 hours exactly.

// 100-nanosecond ticks: the resolution of the stored text's seven fraction digits.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using TimeSpan = Ticks;

struct DateTime {
  std::chrono::sys_time<Ticks> instant{};  // the moment itself, independent of any time zone
  std::chrono::minutes offset{0};          // how far the local clock was ahead of UTC at that moment
  bool utc = true;                         // written with "Z" instead of an offset

  // 0001-01-01T00:00:00 UTC, the earliest moment the stored text can hold.
  static DateTime MinValue();
  static DateTime fromUtc(std::chrono::sys_time<Ticks> instant) { return {instant, {}, true}; }
  static DateTime fromLocal(std::chrono::sys_time<Ticks> instant, std::chrono::minutes offset) {
    return {instant, offset, false};
  }

  // The same moment as the local clock showed it.
  std::chrono::local_time<Ticks> local() const {
    return std::chrono::local_time<Ticks>((instant + offset).time_since_epoch());
  }

  DateTime operator+(TimeSpan span) const { return {instant + span, offset, utc}; }
  DateTime operator-(TimeSpan span) const { return {instant - span, offset, utc}; }
  // The time between two moments, whatever their offsets.
  friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return a.instant - b.instant; }
  friend bool operator==(const DateTime& a, const DateTime& b) = default;
};

namespace reward_time {

// "2026-12-24T10:00:00.0000000+01:00" for a local time, "…Z" for UTC: the claim time as the profile keeps it.
std::string toRoundTrip(const DateTime& t);
// Reads that form back: seven fraction digits (one to seven are taken, or none), then "Z", an offset
// "+hh:mm" / "-hh:mm", or nothing (read as UTC). Anything else, or a date that does not exist, answers
// nothing and says why.
std::optional<DateTime> parseRoundTrip(std::string_view text, std::string* why = nullptr);

// "yyyy/MM/dd HH:mm:ss" of the local clock's reading.
std::string toLogText(const DateTime& t);

// "hh:mm:ss" of a span's hours within its day (0 to 23), minutes and seconds, each with two digits; the
// parts of a negative span are negative ("-01:-02:-03").
std::string formatHms(TimeSpan span);

}  // namespace reward_time

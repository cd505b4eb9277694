/*
 * Turns a time service's JSON answer into a DateTime in two steps. readResult copies the known
 * fields and checks only their JSON types; readTime then parses the time text with the caller's
 * format and works out the offset. Both return nothing on failure and put the reason in `why`. The
 * builder that callers share is kept per world.
 */
#include "menus/cloud_clock.h"

#include <locale>
#include <sstream>

#include <date/date.h>
#include <nlohmann/json.hpp>

namespace cloud_clock {

namespace {

using Json = nlohmann::json;
namespace chr = std::chrono;

// A missing or null key succeeds and leaves `out` untouched, so absent fields keep their defaults;
// only a value of another type fails.
bool readText(const Json& doc, const char* key, std::string& out, std::string& why) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return true;
  if (!it->is_string()) {
    why = std::string("\"") + key + "\" is not a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// "+01:00", "-05:30", "01:00:00" (hours, minutes, optional seconds, optional sign).
std::optional<chr::minutes> readOffset(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int sign = 1;
  if (text[0] == '+' || text[0] == '-') {
    sign = text[0] == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  // The length is tested first, which makes the fixed positions read here and below valid.
  if ((text.size() != 5 && text.size() != 8) || text[2] != ':' || (text.size() == 8 && text[5] != ':'))
    return std::nullopt;
  auto two = [&](size_t at) -> int {
    const char a = text[at], b = text[at + 1];
    return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
  };
  const int h = two(0), m = two(3);
  // Hours stop at 14 and minutes at 59; seconds need only be two digits and are then dropped.
  if (h < 0 || h > 14 || m < 0 || m > 59 || (text.size() == 8 && two(6) < 0)) return std::nullopt;
  // The sign covers hours and minutes together: "-05:30" gives -(5 * 60 + 30) = -330 minutes.
  return chr::minutes(sign * (h * 60 + m));
}

}  // namespace

std::optional<CloudClockResult> readResult(std::string_view text, std::string& why) {
  // With exceptions switched off, malformed text comes back as a discarded value instead of
  // throwing.
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    why = "the answer is not JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    why = "the answer is not a JSON object";
    return std::nullopt;
  }
  CloudClockResult r;
  // The chain stops at the first field of the wrong type, so `why` names that one.
  if (!readText(doc, "datetime", r.datetime, why) ||
      !readText(doc, "currentDateTime", r.currentDateTime, why) ||
      !readText(doc, "utcOffset", r.utcOffset, why) || !readText(doc, "dayOfTheWeek", r.dayOfTheWeek, why) ||
      !readText(doc, "timeZoneName", r.timeZoneName, why) ||
      !readText(doc, "ordinalDate", r.ordinalDate, why) ||
      !readText(doc, "serviceResponse", r.serviceResponse, why)) {
    return std::nullopt;
  }
  if (auto it = doc.find("currentFileTime"); it != doc.end() && !it->is_null()) {
    // A fraction such as 1.0 or a number in quotes is refused, not converted.
    if (!it->is_number_integer()) {
      why = "\"currentFileTime\" is not a whole number";
      return std::nullopt;
    }
    r.currentFileTime = it->get<int64_t>();
  }
  return r;
}

// g++ 12 sees the date library's parser, inlined here, use a field it has always set first.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
std::optional<DateTime> readTime(const CloudClockResult& result, std::string_view timeFormat,
                                 std::string& why) {
  // currentDateTime wins when both are filled.
  const std::string& text = result.currentDateTime.empty() ? result.datetime : result.currentDateTime;
  if (text.empty()) {
    why = "the answer holds neither \"currentDateTime\" nor \"datetime\"";
    return std::nullopt;
  }
  std::istringstream in(text);
  // The classic locale keeps month and day names in the format independent of the program's global
  // locale.
  in.imbue(std::locale::classic());
  date::local_time<Ticks> local{};
  std::string zone;
  // An offset the format cannot produce marks "none parsed".
  constexpr chr::minutes kNone{24 * 60};
  chr::minutes offset = kNone;
  in >> date::parse(std::string(timeFormat), local, zone, offset);
  // Text left over after the format is an error too. fail() has to come first, because peek() on a
  // stream already at its end sets the fail bit itself.
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) {
    why = "the time \"" + text + "\" does not follow the format \"" + std::string(timeFormat) + "\"";
    return std::nullopt;
  }
  // An offset inside the time text takes precedence over utcOffset; when that is absent or
  // unreadable too, the time is taken as UTC.
  if (offset == kNone) offset = readOffset(result.utcOffset).value_or(chr::minutes(0));
  // Local time minus offset is UTC: 12:00 at +01:00 becomes 11:00.
  const chr::sys_time<Ticks> instant(local.time_since_epoch() - offset);
  return offset == chr::minutes(0) ? DateTime::fromUtc(instant) : DateTime::fromLocal(instant, offset);
}
#pragma GCC diagnostic pop

}  // namespace cloud_clock

namespace {

// Holds the world's one record until the world goes.
struct CloudClockRecord final : engine::Service {
  explicit CloudClockRecord(engine::World& /*world*/) {}
  CloudClockBuilder builder;
};

}  // namespace

CloudClockBuilder& CloudClockBuilder::of(engine::World& world) {
  return world.service<CloudClockRecord>().builder;
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "menus/reward_time.h"
#include "platform/engine.h"

// One network time service: a GET of `url` answers the current time as a JSON object whose time text
// follows `timeFormat` (date-library fields: "%Y-%m-%dT%H:%M:%S%Ez", literal characters as written).
struct CloudClock {
  std::string name;
  std::string url;
  std::string timeFormat;
};

// A time service's answer, read by field name; fields it lacks stay empty.
struct CloudClockResult {
  std::string datetime;
  std::string currentDateTime;
  std::string utcOffset;
  std::string dayOfTheWeek;
  std::string timeZoneName;
  int64_t currentFileTime = 0;
  std::string ordinalDate;
  std::string serviceResponse;
};

namespace cloud_clock {

// The answer as a JSON object; nothing (and why) when it is not one or a known field has the wrong kind.
std::optional<CloudClockResult> readResult(std::string_view text, std::string& why);

// The answer's time: `currentDateTime`, else `datetime`, read with the service's format. Without an offset
// in the format the answer's `utcOffset` ("+01:00", "01:00:00") places it, else it is taken as UTC.
// Nothing (and why) when neither field holds a time of that format.
std::optional<DateTime> readTime(const CloudClockResult& result, std::string_view timeFormat,
                                 std::string& why);

}  // namespace cloud_clock

// The record of the network time, one per world, shared by every reward component: the first component
// asks the services, the others wait for its answer and read the date from here.
class CloudClockBuilder {
 public:
  enum class State { NotInitialized = 0, Initializing = 1, Initialized = 2, FailedToInitialize = 3 };

  std::string errorMessage;
  DateTime cloudClockDate;
  State currentState = State::NotInitialized;
  int connectionRetries = 0;
  int serverClockIndex = 0;

  // The monotonic clock's reading when cloudClockDate was last written: time that passes without frames
  // (the game in the background) is added from it.
  std::chrono::nanoseconds cloudClockSteady{0};
  // The component asking the services; if it goes before the answer, a waiting one asks again.
  engine::Ref<engine::Component> initializer;

  static CloudClockBuilder& of(engine::World& world);
};

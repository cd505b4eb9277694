/*
 * Keeps a reward component's `now`, taken either from the device or from the network time shared
 * through CloudClockBuilder. InitializeDate has to finish first; after it TickTime moves `now` on
 * each time it is called, and RefreshTime reads it again after a pause. In network mode the shared
 * date is stored with a monotonic reading, so a component can work out the current time from it
 * later.
 */
#include "menus/daily_rewards_core.h"

#include <date/date.h>

namespace {

namespace chr = std::chrono;

// Far more than a frame's measuring noise, far less than any time away worth counting.
constexpr chr::nanoseconds kSuspendedGap = chr::seconds(1);

TimeSpan toSpan(chr::nanoseconds ns) {
  return chr::duration_cast<TimeSpan>(ns);
}

}  // namespace

void DailyRewardsClock::TickTime() {
  // Before the start lastTick_ is still zero, and the gap would be the monotonic clock's whole
  // reading.
  if (!isInitialized) return;
  const chr::nanoseconds steady = clock().steady();
  const chr::nanoseconds frame(world().time().realDeltaNs());
  // The game loop cuts a long frame short, and a suspended program has no frames at all: when the
  // monotonic clock saw clearly more time go by than the frame says, that time counts.
  const chr::nanoseconds gap = steady - lastTick_;
  // With a 16 ms frame, a gap of 20 ms adds 16 ms; a gap of 40 s exceeds the frame by more than a
  // second and adds the full 40 s.
  now = now + toSpan(gap > frame + kSuspendedGap ? gap : frame);
  lastTick_ = steady;
  if (useCloudClock) writeShared(now);
}

void DailyRewardsClock::RefreshTime() {
  if (!useCloudClock) {
    now = clock().now();
  } else if (cloudClock().currentState == CloudClockBuilder::State::Initialized) {
    now = sharedNow();
    writeShared(now);
  }
  // The time away is now in `now`; with the old reading the next tick would add it a second time.
  lastTick_ = clock().steady();
}

std::string DailyRewardsClock::GetFormattedTime(TimeSpan span) const {
  return reward_time::formatHms(span);
}

DateTime DailyRewardsClock::sharedNow() const {
  const CloudClockBuilder& shared = cloudClock();
  return shared.cloudClockDate + toSpan(clock().steady() - shared.cloudClockSteady);
}

// The date and its monotonic reading must change together: sharedNow adds the time since that
// reading, so a new date with an old reading would count time twice.
void DailyRewardsClock::writeShared(const DateTime& date) {
  CloudClockBuilder& shared = cloudClock();
  shared.cloudClockDate = date;
  shared.cloudClockSteady = clock().steady();
}

engine::Sequence DailyRewardsClock::InitializeDate() {
  if (!useCloudClock) {
    now = clock().now();
    lastTick_ = clock().steady();
    isInitialized = true;
    co_return;
  }
  using State = CloudClockBuilder::State;
  CloudClockBuilder& shared = cloudClock();
  for (;;) {
    if (shared.currentState == State::NotInitialized) {
      engine::Sequence start = startCloudClock();
      co_await std::move(start);
    } else if (shared.currentState == State::Initializing) {
      // The component that was asking is gone before an answer came: ask again.
      if (!shared.initializer)
        shared.currentState = State::NotInitialized;
      else
        co_await engine::nextFrame();
    } else {
      break;
    }
  }
  lastTick_ = clock().steady();
  if (shared.currentState == State::Initialized) {
    now = sharedNow();
  } else {
    isErrorConnect = true;
    errorMessage = shared.errorMessage;
  }
  // Set after a failure as well, so readers must also test isErrorConnect, as CheckRewards does.
  isInitialized = true;
}

engine::Sequence DailyRewardsClock::startCloudClock() {
  using State = CloudClockBuilder::State;
  CloudClockBuilder& shared = cloudClock();
  // Set before the first wait, so that a component arriving meanwhile waits instead of sending its
  // own requests.
  shared.currentState = State::Initializing;
  shared.initializer = this;
  engine::Web& web = world().service<engine::Web>();
  // A copy, because `service` refers into it across many frames while the member could change.
  const std::vector<CloudClock> services = cloudClockList;
  for (size_t i = 0; i < services.size() && shared.currentState != State::Initialized; ++i) {
    const CloudClock& service = services[i];
    shared.serverClockIndex = static_cast<int>(i);
    shared.connectionRetries = 0;
    std::string answer;
    // With maxRetries at 3, a service gets three requests in all. Only failed requests are
    // repeated; an empty answer leaves the loop and counts against the service.
    while (shared.connectionRetries < maxRetries) {
      const std::shared_ptr<const engine::WebRequest> request =
          web.get(service.url, engine::WebOptions{.timeoutSeconds = cloudClockTimeoutSeconds});
      while (!request->isDone()) co_await engine::nextFrame();
      if (request->failed()) {
        ++shared.connectionRetries;
        log().warningf("Error Loading Cloud Clock {}. Retrying connection {}", service.name,
                       shared.connectionRetries);
        shared.errorMessage = request->error();
        continue;
      }
      answer = request->text();
      if (answer.empty()) shared.errorMessage = "the answer is empty";
      break;
    }
    if (!answer.empty()) {
      std::string why;
      std::optional<CloudClockResult> result = cloud_clock::readResult(answer, why);
      std::optional<DateTime> date =
          result ? cloud_clock::readTime(*result, service.timeFormat, why) : std::nullopt;
      if (date) {
        // Some services answer to the minute: the device's seconds stand in for the missing ones.
        const DateTime device = clock().now();
        const auto local = device.local();
        // A device time of 14:07:42.9 gives 42 s, so a service's 14:05 becomes 14:05:42; the
        // device's hour and minute are not used.
        const auto seconds = chr::floor<chr::seconds>(local - chr::floor<chr::minutes>(local));
        writeShared(*date + seconds);
        log().info("Time Cloud Clock: " + reward_time::toLogText(shared.cloudClockDate));
        shared.currentState = State::Initialized;
        continue;
      }
      shared.errorMessage = why;
    }
    log().errorf("Error Loading Cloud Clock: {} Error:{}", service.name, shared.errorMessage);
    shared.currentState = State::FailedToInitialize;
  }
  // The loop never ran, so the state is still Initializing. Left so, with the initializer cleared
  // below, InitializeDate would start over endlessly without waiting a frame.
  if (services.empty()) {
    shared.errorMessage = "no time service is configured";
    log().errorf("Error Loading Cloud Clock: {}", shared.errorMessage);
    shared.currentState = State::FailedToInitialize;
  }
  shared.initializer.reset();
}

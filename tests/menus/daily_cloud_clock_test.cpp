// The network time start against a time service of the test's own on 127.0.0.1.

#include <gtest/gtest.h>

#include <date/date.h>

#include "menus/daily_rewards.h"
#include "platform/engine/web/local_server.h"

namespace {

namespace chr = std::chrono;
using namespace std::chrono_literals;
using testweb::Answer;
using testweb::LocalServer;

// The instant is 09:00:17 UTC and the 60 minutes are the offset. The 17 seconds are there to be
// recognised in the results below.
DateTime deviceTime() {  // 2026-12-24 10:00:17 local, one hour ahead of UTC
  return DateTime::fromLocal(
      chr::sys_time<Ticks>(date::sys_days(date::year{2026} / 12 / 24)) + chr::hours(9) + chr::seconds(17),
      chr::minutes(60));
}

// Minute 29 differs from the device's minute 0, so a result shows which clock each part came from.
const char* const kMinuteAnswer = R"({"currentDateTime":"2026-12-24T09:29Z","utcOffset":"00:00:00"})";
const char* const kMinuteFormat = "%Y-%m-%dT%H:%MZ";

// Holds the local server, the world and the settings for the components. start() copies the
// settings into the scene, so a test must change them and list its services before calling it.
struct NetworkTime : ::testing::Test {
  LocalServer server;
  engine::World world;
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>(deviceTime());
  std::vector<CloudClock> services;
  int components = 1;
  int maxRetries = 3;
  double timeout = 2.0;
  std::vector<std::pair<bool, std::string>> initialized;

  // The test clock has to be in place before any component starts and asks for the time.
  NetworkTime() { RewardClock::use(world, clock); }

  // Adds a route and lists it as a time service. The order of these calls is the order in which
  // the services are asked.
  void service(const std::string& name, const std::string& path, Answer answer,
               std::string format = kMinuteFormat) {
    server.route(path, std::move(answer));
    services.push_back({name, server.url(path), std::move(format)});
  }

  std::vector<DailyRewards*> start() {
    world.scenes().add(0, "rewards", [this](engine::World& w) {
      for (int i = 0; i < components; ++i) {
        auto& r = w.createObject("DailyRewards" + std::to_string(i)).add<DailyRewards>();
        r.instanceId = i;
        r.cloudClockList = services;
        r.maxRetries = maxRetries;
        r.cloudClockTimeoutSeconds = timeout;
        // Six default rewards give the cycle its length; their contents play no part here.
        r.rewards.resize(6);
        // Collects the outcome of each component, so a test can check both the error flag and how
        // often the event was raised.
        r.onInitialize.add(
            [this](bool error, std::string message) { initialized.emplace_back(error, message); });
      }
    });
    world.loadNow(0);
    auto all = world.findObjectsOfType<DailyRewards>();
    // The answers come over a real socket, so the number of frames needed is not fixed.
    // isInitialized also turns true after a failure, which is why this wait ends in the error
    // tests as well.
    EXPECT_TRUE(testweb::stepUntil(world, [&] {
      return std::all_of(all.begin(), all.end(), [](DailyRewards* r) { return r->isInitialized; });
    }));
    world.step();  // the initialisation sequences go on to their end
    return all;
  }
  const CloudClockBuilder& shared() { return CloudClockBuilder::of(world); }
  // Picks out the success line and the error lines of the network start, in the order logged; both
  // kinds contain "Cloud Clock".
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const auto& l : world.log().memory().lines()) {
      if (l.text.find("Cloud Clock") != std::string::npos) out.push_back(l.text);
    }
    return out;
  }
};

TEST_F(NetworkTime, AnAnswerToTheMinuteTakesTheDevicesSeconds) {
  service("minutes", "/now", {200, kMinuteAnswer});
  DailyRewards& r = *start().front();
  EXPECT_EQ(shared().currentState, CloudClockBuilder::State::Initialized);
  // Date, hour and minute are the service's 09:29, the seconds are the device's 17.
  EXPECT_EQ(reward_time::toRoundTrip(r.now), "2026-12-24T09:29:17.0000000Z");
  EXPECT_EQ(lines(), std::vector<std::string>{"Time Cloud Clock: 2026/12/24 09:29:17"});
  EXPECT_FALSE(r.isErrorConnect);
  EXPECT_EQ(initialized, (std::vector<std::pair<bool, std::string>>{{false, ""}}));
  EXPECT_EQ(r.availableReward, 1);
}

TEST_F(NetworkTime, AnAnswerWithDatetimeAndAnOffset) {
  service("zoned", "/now", {200, R"({"datetime":"2026-12-24T10:29:00.123456+01:00"})"},
          "%Y-%m-%dT%H:%M:%S%Ez");
  DailyRewards& r = *start().front();
  // The answer's seconds, 00, give way to the device's 17 while its fraction and offset stay:
  // 10:29:00.123456 becomes 10:29:17.1234560.
  EXPECT_EQ(reward_time::toRoundTrip(r.now), "2026-12-24T10:29:17.1234560+01:00");
}

// An HTTP error is tried maxRetries times before the next service gets its turn. An answer that
// arrived but can't be read is given up at once, since asking again is left to connection
// failures: one hit for /garbage, three for /broken.
TEST_F(NetworkTime, FailingServicesAreRetriedThenTheNextOneAnswers) {
  server.route("/garbage", {200, "<html>busy</html>"});
  services.push_back({"garbage", server.url("/garbage"), kMinuteFormat});
  service("broken", "/broken", {500, "oops"});
  service("good", "/now", {200, kMinuteAnswer});
  DailyRewards& r = *start().front();
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "Error Loading Cloud Clock: garbage Error:the answer is not JSON",
                         "Error Loading Cloud Clock broken. Retrying connection 1",
                         "Error Loading Cloud Clock broken. Retrying connection 2",
                         "Error Loading Cloud Clock broken. Retrying connection 3",
                         "Error Loading Cloud Clock: broken Error:HTTP error 500",
                         "Time Cloud Clock: 2026/12/24 09:29:17",
                     }));
  EXPECT_EQ(server.hits("/garbage"), 1);
  EXPECT_EQ(server.hits("/broken"), 3);
  // The index counts from 0 in the list, so 2 is the service that answered.
  EXPECT_EQ(shared().serverClockIndex, 2);
  EXPECT_EQ(shared().currentState, CloudClockBuilder::State::Initialized);
  EXPECT_FALSE(r.isErrorConnect);
}

TEST_F(NetworkTime, WhenNoServiceAnswersTheComponentReportsTheError) {
  maxRetries = 2;
  timeout = 0.2;
  // The answer takes 3 seconds against a limit of 0.2, so both attempts time out.
  service("slow", "/slow", {200, kMinuteAnswer, 3000ms});
  service("wrong format", "/other", {200, R"({"currentDateTime":"24.12.2026 09:29"})"});
  DailyRewards& r = *start().front();
  const auto log = lines();
  // Two retry lines and the final error for the slow service, then a single line for the one whose
  // text has the wrong format.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "Error Loading Cloud Clock slow. Retrying connection 1");
  EXPECT_EQ(log[1], "Error Loading Cloud Clock slow. Retrying connection 2");
  EXPECT_NE(log[2].find("Error Loading Cloud Clock: slow Error:"), std::string::npos);
  EXPECT_NE(log[2].find("timed out"), std::string::npos) << log[2];
  EXPECT_EQ(log[3],
            "Error Loading Cloud Clock: wrong format Error:the time \"24.12.2026 09:29\" does not follow the "
            "format "
            "\"%Y-%m-%dT%H:%MZ\"");
  EXPECT_EQ(shared().currentState, CloudClockBuilder::State::FailedToInitialize);
  EXPECT_TRUE(r.isErrorConnect);
  ASSERT_EQ(initialized.size(), 1u);
  EXPECT_TRUE(initialized[0].first);
  // The component passes on the error of the last service asked, not that of the first.
  EXPECT_NE(initialized[0].second.find("does not follow the format"), std::string::npos);
  EXPECT_EQ(r.availableReward, 0);  // nothing checked without a time
}

// start() returns here only because an empty list counts as a finished, failed initialisation.
TEST_F(NetworkTime, WithNoServiceListedTheStartFailsInsteadOfWaiting) {
  DailyRewards& r = *start().front();
  EXPECT_TRUE(r.isErrorConnect);
  EXPECT_EQ(r.errorMessage, "no time service is configured");
}

TEST_F(NetworkTime, TwoComponentsShareOneAnswer) {
  components = 2;
  // The delay of 200 ms keeps the first request open while the second component starts, so that
  // one has to wait for the shared answer.
  service("slowish", "/now", {200, kMinuteAnswer, 200ms});
  auto all = start();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(server.hits("/now"), 1);
  EXPECT_EQ(all[0]->now, all[1]->now);
  // One request, but both components raise their own event.
  EXPECT_EQ(initialized.size(), 2u);
  // Each frame of the ticking moves the shared date on; the other component's return finds it there.
  for (int i = 0; i < 60; ++i) {
    world.step();
    all[0]->TickTime();
  }
  // Only the second component returns, and it has not ticked at all; it must take over the shared
  // date that the first one moved.
  all[1]->OnApplicationPause(false);
  EXPECT_EQ(all[1]->now, all[0]->now);
}

TEST_F(NetworkTime, TheReturnFromTheBackgroundAddsTheTimeAway) {
  service("minutes", "/now", {200, kMinuteAnswer});
  DailyRewards& r = *start().front();
  r.ClaimPrize();
  r.OnApplicationPause(true);
  // 09:29:17 plus 30 hours is 15:29:17 on the next day. That lies between 24 and 48 hours after
  // the claim, so day 2 is open.
  clock->advance(chr::hours(30));
  r.OnApplicationPause(false);
  EXPECT_EQ(reward_time::toRoundTrip(r.now), "2026-12-25T15:29:17.0000000Z");
  EXPECT_EQ(r.availableReward, 2);
  // The next claim was due after 24 hours, 6 hours ago, so the remaining time is negative.
  EXPECT_LT(r.GetTimeDifference(), TimeSpan{0});
}

TEST_F(NetworkTime, ANetworkTimeBeforeTheLastClaimOpensNothingAndKeepsTheClaim) {
  const char* const claim = "2026-12-26T09:00:00.0000000Z";  // two days after the service's answer
  world.prefs().setInt("LastReward", 3);
  world.prefs().setString("LastRewardTime", claim);
  service("minutes", "/now", {200, kMinuteAnswer});
  DailyRewards& r = *start().front();
  EXPECT_FALSE(r.isErrorConnect);
  // With network time a claim lying ahead blocks the reward, instead of being counted by its
  // distance as it is with the device clock.
  EXPECT_EQ(r.availableReward, 0);
  EXPECT_TRUE(world.log().memory().contains(
      "daily reward: the network time 2026-12-24T09:29:17.0000000Z is before the last claim "
      "\"2026-12-26T09:00:00.0000000Z\"; nothing can be claimed until it has passed"));
  // With no reward available this must leave both stored keys as they are.
  r.ClaimPrize();
  EXPECT_EQ(world.prefs().getString("LastRewardTime"), claim);
  EXPECT_EQ(world.prefs().getInt("LastReward"), 3);
  // Once the network time has passed the claim, the rule runs as ever.
  r.OnApplicationPause(true);
  clock->advance(chr::hours(72));  // a day and a half-hour after the claim
  r.OnApplicationPause(false);
  // The time is now 09:29:17 on the 27th, 24 hours and 29 minutes after the claim, so day 4
  // follows the stored day 3.
  EXPECT_EQ(r.availableReward, 4);
}

TEST_F(NetworkTime, NothingIsDecidedBeforeTheTimeIsKnownOrWhenNoServiceAnswered) {
  world.prefs().setInt("LastReward", 2);
  world.prefs().setString("LastRewardTime", "2026-12-24T09:00:00.0000000Z");
  // The 300 ms leave room to act before the answer arrives. The scene is built by hand because
  // start() would wait for it.
  service("slowish", "/now", {200, kMinuteAnswer, 300ms});
  world.scenes().add(0, "rewards", [this](engine::World& w) {
    auto& r = w.createObject("DailyRewards").add<DailyRewards>();
    r.cloudClockList = services;
    r.rewards.resize(6);
  });
  world.loadNow(0);
  world.step();
  DailyRewards& r = *world.findObjectOfType<DailyRewards>();
  // If the time were already known, the checks that follow would prove nothing.
  ASSERT_FALSE(r.isInitialized);
  // A window refreshing before the answer: no time yet, so no claim and no complaint about the clock.
  const size_t before = world.log().memory().total();
  r.CheckRewards();
  r.ClaimPrize();
  EXPECT_EQ(r.availableReward, 0);
  EXPECT_EQ(world.prefs().getInt("LastReward"), 2);
  for (const auto& line : world.log().memory().linesSince(before)) {
    EXPECT_EQ(line.text.find("network time"), std::string::npos) << line.text;
  }
  // No service answered: the same.
  r.isInitialized = true;
  // Sets by hand the state of a finished start that failed. The stored claim must survive this as
  // well.
  r.isErrorConnect = true;
  r.CheckRewards();
  r.ClaimPrize();
  EXPECT_EQ(world.prefs().getInt("LastReward"), 2);
  EXPECT_EQ(world.prefs().getString("LastRewardTime"), "2026-12-24T09:00:00.0000000Z");
}

TEST_F(NetworkTime, AComponentThatGoesWhileAskingLeavesTheAskingToTheNext) {
  service("slowish", "/now", {200, kMinuteAnswer, 300ms});
  world.scenes().add(1, "first", [this](engine::World& w) {
    auto& r = w.createObject("First").add<DailyRewards>();
    // Lets the component go with its scene, so it is destroyed while its request is still open.
    r.isSingleton = false;
    r.cloudClockList = services;
  });
  world.loadNow(1);
  world.stepFrames(2);
  // The shared record still says that someone is asking. The second component must not rely on
  // that, or it would wait for an answer that nobody collects.
  EXPECT_EQ(shared().currentState, CloudClockBuilder::State::Initializing);
  world.scenes().add(2, "second", [this](engine::World& w) {
    auto& r = w.createObject("Second").add<DailyRewards>();
    r.cloudClockList = services;
  });
  world.load(2);
  auto* second = static_cast<DailyRewards*>(nullptr);
  ASSERT_TRUE(testweb::stepUntil(world, [&] {
    // Looked up anew on each pass: load() does not switch the scene at once as loadNow() does, and
    // the first component must not be mistaken for the second for good.
    second = world.findObjectOfType<DailyRewards>();
    return second && second->isInitialized;
  }));
  EXPECT_EQ(shared().currentState, CloudClockBuilder::State::Initialized);
  EXPECT_FALSE(second->isErrorConnect);
}

TEST(NetworkTimeWorlds, EachWorldHasItsOwnRecord) {
  engine::World a, b;
  // Changing the record of one world must leave the other at its initial state; tests with their
  // own worlds depend on that.
  CloudClockBuilder::of(a).currentState = CloudClockBuilder::State::Initialized;
  EXPECT_EQ(CloudClockBuilder::of(b).currentState, CloudClockBuilder::State::NotInitialized);
}

}  // namespace

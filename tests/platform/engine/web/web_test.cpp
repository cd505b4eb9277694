/*
 * Fetches pages through the engine's web service from a server on the local machine. A request is
 * started with get and moves on only as the world steps, so the tests run frames with stepUntil
 * and then read the status, text or error from the shared handle. Delayed routes keep a request
 * under way long enough to test timeouts, dropping and cancelling.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/world.h"
#include "platform/engine/web/local_server.h"
#include "platform/engine/web/web.h"

namespace {

using namespace std::chrono_literals;
using testweb::Answer;
using testweb::LocalServer;
using testweb::stepUntil;

struct WebGet : ::testing::Test {
  engine::World world;
  LocalServer server;
  engine::Web& web = world.service<engine::Web>();

  // A request that does not finish in time is reported with its URL but still returned, so the
  // caller may get one that is not done.
  std::shared_ptr<const engine::WebRequest> fetch(const std::string& url, engine::WebOptions options = {}) {
    auto request = web.get(url, options);
    EXPECT_TRUE(stepUntil(world, [&] { return request->isDone(); })) << url;
    return request;
  }
};

TEST_F(WebGet, AnAnswerArrivesOverFramesWithItsStatusAndBody) {
  server.route("/time", {200, R"({"datetime":"2026-12-24T10:00:00+00:00"})"});
  auto request = web.get(server.url("/time"));
  EXPECT_FALSE(request->isDone());  // nothing moves until a frame starts
  const uint64_t before = world.time().frame();
  ASSERT_TRUE(stepUntil(world, [&] { return request->isDone(); }));
  EXPECT_GT(world.time().frame(), before);
  EXPECT_FALSE(request->failed());
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), R"({"datetime":"2026-12-24T10:00:00+00:00"})");
  EXPECT_EQ(web.inFlight(), 0u);
}

TEST_F(WebGet, FailuresAreReportedAsErrorsOfTheRequest) {
  server.route("/broken", {500, "oops"});
  server.route("/slow", {200, "{}", 3000ms});
  server.route("/huge", {200, std::string(5000, 'x')});
  int closedPort = 0;
  {
    // Takes a port and gives it up at the end of the block, so that a case below connects where no
    // server should be listening.
    LocalServer gone;
    closedPort = gone.port();
  }
  struct Case {
    std::string url;
    engine::WebOptions options;
    std::string error;
  };
  const std::vector<Case> cases{
      {server.url("/broken"), {}, "HTTP error 500"},
      {server.url("/slow"), {.timeoutSeconds = 0.2}, "timed out"},
      {server.url("/huge"), {.maxBytes = 1000}, "the answer is longer than 1000 bytes"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/time", {}, "127.0.0.1"},
      {"file:///etc/hostname", {}, "file"},
  };
  for (const auto& c : cases) {
    auto request = fetch(c.url, c.options);
    EXPECT_TRUE(request->failed()) << c.url;
    // Only a part of the message has to match.
    EXPECT_NE(request->error().find(c.error), std::string::npos) << c.url << ": " << request->error();
  }
  // One hit: a 500 answer is not asked for again.
  EXPECT_EQ(server.hits("/broken"), 1);
  EXPECT_EQ(web.inFlight(), 0u);
}

TEST_F(WebGet, AStatusErrorKeepsTheBodyAndSlowAnswersDoNotHoldOthersBack) {
  server.route("/slow", {200, "late", 1500ms});
  server.route("/fast", {404, "not here"});
  auto slow = web.get(server.url("/slow"));
  auto fast = web.get(server.url("/fast"));
  ASSERT_TRUE(stepUntil(world, [&] { return fast->isDone(); }));
  EXPECT_FALSE(slow->isDone());
  EXPECT_EQ(fast->status(), 404);
  EXPECT_EQ(fast->text(), "not here");
  ASSERT_TRUE(stepUntil(world, [&] { return slow->isDone(); }));
  EXPECT_FALSE(slow->failed());
  EXPECT_EQ(slow->text(), "late");
}

TEST_F(WebGet, ARequestNobodyWaitsForIsDropped) {
  server.route("/slow", {200, "late", 2000ms});
  // The returned handle is thrown away at once, so the test holds nothing that would keep the
  // request wanted at the next step.
  web.get(server.url("/slow"));
  EXPECT_EQ(web.inFlight(), 1u);
  world.step();
  EXPECT_EQ(web.inFlight(), 0u);
}

TEST(WebGetEnd, RequestsUnderWayWhenTheWorldEndsAreCancelled) {
  LocalServer server;
  server.route("/slow", {200, "late", 2000ms});
  // Declared outside the block so that the handle can be read after the world is gone.
  std::shared_ptr<const engine::WebRequest> request;
  {
    engine::World world;
    request = world.service<engine::Web>().get(server.url("/slow"));
    world.step();
  }
  EXPECT_TRUE(request->failed());
  EXPECT_EQ(request->error(), "the request was cancelled");
}

}  // namespace

// The daily reward of the real main menu with the time services switched on in the data, against a time
// service of the test's own on 127.0.0.1.

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "menu_scenario.h"
#include "menus/daily_rewards.h"
#include "platform/engine/web/local_server.h"

namespace {

namespace fs = std::filesystem;
using testweb::LocalServer;

// Runs the menu on a private copy of the game's data, so that the time services can be changed
// without touching the original. A test sets its route on the server first and then calls
// startWithService.
class DailyRewardNetwork : public menu_testing::MenuScenario {
 protected:
  LocalServer server;
  // The process id keeps test processes that run side by side out of each other's folder.
  fs::path content = fs::temp_directory_path() / ("gravefire-daily-net-" + std::to_string(::getpid()));

  ~DailyRewardNetwork() override {
    // The driver works on the world, and the world was made from the copied folder, so they go in
    // this order before the folder does.
    driver.reset();
    world.reset();
    fs::remove_all(content);
  }

  // The game's data with the time services on, asking only `path` of the local server.
  void startWithService(const std::string& path) {
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(content);
    fs::copy(GRAVEFIRE_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path services = content / "data" / "time_services.json";
    // The temporary stream closes at the end of this statement, before the same file is opened
    // again for writing.
    nlohmann::json data = nlohmann::json::parse(std::ifstream(services));
    data["useCloudClock"] = true;
    data["maxRetries"] = 1;
    // Replaces the whole list, so no outside service is asked.
    data["services"] = {{{"name", "local"}, {"url", server.url(path)}, {"timeFormat", "%Y-%m-%dT%H:%MZ"}}};
    std::ofstream(services) << data.dump(2);
    app::RunOptions options = app::inMemoryRun();
    options.contentDir = content.string();
    // The old driver must go before the world it refers to is replaced.
    driver.reset();
    world = app::makeWorld(options);
    driver = std::make_unique<app::Driver>(*world);
    run("set int profileset 1");
    openMenu();
    // The answer arrives over a socket after some frames, so the world is stepped until the
    // rewards report that they are ready.
    ASSERT_TRUE(testweb::stepUntil(
        *world, [this] { return world->findObjectOfType<DailyRewards>()->isInitialized; }));
    run("step 1");
  }
};

TEST_F(DailyRewardNetwork, TheWindowOpensOnTheServicesTimeAndTheClaimIsStoredInIt) {
  server.route("/now", {200, R"({"currentDateTime":"2026-12-24T09:29Z"})"});
  startWithService("/now");
  EXPECT_TRUE(active("DailyRewards/Window"));
  EXPECT_EQ(run("text DailyRewards/Window/TimeDue"), "You can claim your reward!");
  run("tap DailyRewards/Window/ClaimButton");
  // The service gives whole minutes, while the stored time has seconds that depend on how long the
  // test ran, so only the part up to the minute is compared.
  EXPECT_TRUE(run("get text LastRewardTime").starts_with("2026-12-24T09:29:"))
      << run("get text LastRewardTime");
  EXPECT_EQ(run("get int TotalCoins"), "500");
}

TEST_F(DailyRewardNetwork, WithoutAnAnswerTheWindowStaysShutAndTheMenuKeepsItsText) {
  server.route("/broken", {500, "down for maintenance"});
  // Taken before the menu starts, so that only lines logged from here on are searched.
  const size_t mark = logMark();
  startWithService("/broken");
  EXPECT_TRUE(logged("Error Loading Cloud Clock local. Retrying connection 1", mark));
  EXPECT_TRUE(logged("Error Loading Cloud Clock: local Error:HTTP error 500", mark));
  EXPECT_FALSE(active("DailyRewards/Window"));
  run("wait 2");
  EXPECT_EQ(run("text MainMenuManager.timeToNextReward"), "Daily reward");
  // Even an explicit tap must not open the window while no time is known.
  run("tap Canvas/MainPanel/DailyReward/OpenRewardsButton");
  EXPECT_FALSE(active("DailyRewards/Window"));
  // Reading back the given default shows that no claim time was stored.
  EXPECT_EQ(run("get text LastRewardTime none"), "none");
  EXPECT_EQ(run("get int TotalCoins"), "0");
}

}  // namespace

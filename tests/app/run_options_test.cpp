/*
 * Each test starts from an in-memory run, changes one option, builds a world from it and checks
 * what came of it. Advert settings are lines of text that take effect while the world is made, so
 * a bad one shows as an exception from makeWorld and no world exists.
 */
#include <gtest/gtest.h>

#include "app/run_options.h"
#include "platform/ads/ad_networks.h"

namespace {

TEST(RunOptions, AdSettingsReachTheSimulatedNetworks) {
  app::RunOptions options = app::inMemoryRun();
  options.adSettings = {"pelion fill 0", "vantor viewer skip", "vantor latency 2"};
  auto world = app::makeWorld(options);
  auto& networks = world->service<ads::AdNetworks>();
  EXPECT_FLOAT_EQ(networks.simulatedPelion().settings().fill, 0.f);
  EXPECT_EQ(networks.simulatedVantor().settings().viewer, ads::Viewer::Skip);
  EXPECT_DOUBLE_EQ(networks.simulatedVantor().settings().latency, 2.0);
}

TEST(RunOptions, BadAdSettingsStopTheStartWithTheirReason) {
  // In turn: a value out of range, an unknown network, a network without a setting, and an unknown
  // word.
  for (const char* bad : {"pelion fill 2", "thirdnet fill 1", "pelion", "vantor viewer dance"}) {
    app::RunOptions options = app::inMemoryRun();
    options.adSettings = {bad};
    EXPECT_THROW(app::makeWorld(options), std::runtime_error) << bad;
  }
}

TEST(RunOptions, OfflineRunsSeeNoInternet) {
  app::RunOptions options = app::inMemoryRun();
  options.offline = true;
  auto world = app::makeWorld(options);
  EXPECT_EQ(world->app().reachability(), engine::Reachability::NotReachable);
}

}  // namespace

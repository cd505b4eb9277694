/*
 * Sends text commands to the app's driver and checks both the answer and the state left behind,
 * for the simulated ad networks and for the app's reachability. Every test builds its own
 * DriverWorld, so settings do not carry over from one to the next.
 */
#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/run_options.h"
#include "platform/ads/ad_networks.h"

namespace {

// The world must stay the first member: the driver and both network references are built from it,
// in declaration order.
struct DriverWorld {
  std::unique_ptr<engine::World> world = app::makeWorld([] {
    app::RunOptions o;
    o.inMemoryProfile = true;
    return o;
  }());
  app::Driver driver{*world};
  ads::SimulatedPelion& pelion = world->service<ads::AdNetworks>().simulatedPelion();
  ads::SimulatedVantor& vantor = world->service<ads::AdNetworks>().simulatedVantor();
};

TEST(DriverAds, AdSettingsReachTheNamedNetworkOnly) {
  DriverWorld d;
  EXPECT_EQ(d.driver.run("ad pelion fill 0.25"), "ok");
  EXPECT_EQ(d.driver.run("ad vantor latency 2"), "ok");
  EXPECT_EQ(d.driver.run("ad vantor length 7.5"), "ok");
  EXPECT_EQ(d.driver.run("ad pelion viewer close"), "ok");
  // Exact comparison works because 0.25 and 7.5 have exact binary forms; a value such as 0.1 would
  // differ between float and double.
  EXPECT_EQ(d.pelion.settings().fill, 0.25f);
  EXPECT_EQ(d.vantor.settings().fill, 1.f);
  EXPECT_EQ(d.vantor.settings().latency, 2.0);
  // Compared with a default-constructed NetworkSettings, so the check still holds if the default
  // latency changes.
  EXPECT_EQ(d.pelion.settings().latency, ads::NetworkSettings{}.latency);
  EXPECT_EQ(d.vantor.settings().length, 7.5);
  EXPECT_EQ(d.pelion.settings().viewer, ads::Viewer::Close);
  EXPECT_EQ(d.vantor.settings().viewer, ads::Viewer::Finish);
}

TEST(DriverAds, BadCommandsAnswerAnErrorAndChangeNothing) {
  struct Case {
    const char* line;
    const char* answer;
  };
  // 1e10 and 1e12 are well-formed numbers, so those cases test the upper limit of 86400 and not
  // the parsing.
  for (const Case& c : {
           Case{"ad", "error: usage: ad <pelion|vantor> fill|latency|length|viewer <value>"},
           Case{"ad pelion fill", "error: usage: ad <pelion|vantor> fill|latency|length|viewer <value>"},
           Case{"ad other fill 1", "error: unknown ad network 'other' (pelion, vantor)"},
           Case{"ad pelion fill 2", "error: fill must be a number from 0 to 1"},
           Case{"ad vantor latency -1", "error: latency must be a number of seconds from 0 to 86400 (a day)"},
           Case{"ad vantor latency 1e10",
                "error: latency must be a number of seconds from 0 to 86400 (a day)"},
           Case{"ad pelion length 1e12", "error: length must be a number of seconds from 0 to 86400 (a day)"},
           Case{"ad vantor viewer stare", "error: viewer must be finish, skip, fail or close"},
           Case{"ad vantor colour red", "error: unknown setting 'colour' (fill, latency, length, viewer)"},
           Case{"net", "error: usage: net online|offline"},
           Case{"net sometimes", "error: usage: net online|offline"},
       }) {
    SCOPED_TRACE(c.line);
    // A new world for each line keeps a change made by one case from showing up in another.
    DriverWorld d;
    EXPECT_EQ(d.driver.run(c.line), c.answer);
    // These are the three settings that the out-of-range numbers above aim at.
    EXPECT_EQ(d.pelion.settings().fill, 1.f);
    EXPECT_EQ(d.vantor.settings().latency, ads::NetworkSettings{}.latency);
    EXPECT_EQ(d.pelion.settings().length, ads::NetworkSettings{}.length);
  }
}

TEST(DriverAds, NetSetsTheReachabilityTheAdsSee) {
  DriverWorld d;
  // Has to come before the load, since the component looks at the connection while it is created
  // and activated.
  EXPECT_EQ(d.driver.run("net offline"), "ok");
  EXPECT_EQ(d.world->app().reachability(), engine::Reachability::NotReachable);
  // Creation and activation of the scene's ad component each tell the player.
  EXPECT_EQ(d.driver.run("load 0"),
            "log: Internet not Available. Please Connect to Internet\n"
            "log: Internet not Available. Please Connect to Internet\nok");
  // No video is shown, so the request answers 0.
  EXPECT_EQ(d.driver.run("call PelionVantorAds CallVantor_Pelion_RewardeVideo"),
            "log: Internet not Available. Please Connect to Internet\nok 0");
  EXPECT_EQ(d.driver.run("net online"), "ok");
  EXPECT_NE(d.world->app().reachability(), engine::Reachability::NotReachable);
  // The component was loaded while offline and now answers 1, so the answer follows the present
  // connection, not the one at load time.
  EXPECT_EQ(d.driver.run("call PelionVantorAds IsInternetAvailabel"), "ok 1");
}

}  // namespace

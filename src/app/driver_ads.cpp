/*
 * Adds the driver commands that steer the simulated ad networks and the reachability the game
 * sees. Both handlers act on the driver's world, which they hold by reference, so it must outlive
 * them.
 */
#include "app/driver_ads.h"

#include "app/driver.h"
#include "platform/ads/ad_networks.h"

namespace app {

bool applyAdSetting(engine::World& world, std::string_view network, std::string_view name,
                    std::string_view value, std::string& why) {
  auto& networks = world.service<ads::AdNetworks>();
  // Points at the chosen network's own settings rather than a copy, so the change reaches the
  // service itself. The setting's name and value are judged by ads::applySetting, which gives the
  // reason.
  ads::NetworkSettings* settings = nullptr;
  if (network == "pelion") {
    settings = &networks.simulatedPelion().settings();
  } else if (network == "vantor") {
    settings = &networks.simulatedVantor().settings();
  } else {
    why = "unknown ad network '" + std::string(network) + "' (pelion, vantor)";
    return false;
  }
  return ads::applySetting(*settings, name, value, why);
}

void addAdCommands(Driver& driver) {
  engine::World& world = driver.world();
  driver.addCommand(
      {"ad", "ad <pelion|vantor> fill|latency|length|viewer <value>", {3}, [&world](const Call& c) {
         std::string why;
         if (!applyAdSetting(world, c.words[0], c.words[1], c.words[2], why)) return Answer::error(why);
         return Answer::done();
       }});
  driver.addCommand({"net", "net online|offline", {1}, [&world](const Call& c) {
                       const std::string& state = c.words[0];
                       // The shape only counts words, so any other state is refused here, before
                       // the override is touched.
                       if (state != "online" && state != "offline") return c.usage();
                       world.app().setReachabilityOverride(state == "online"
                                                               ? engine::Reachability::ViaLocalAreaNetwork
                                                               : engine::Reachability::NotReachable);
                       return Answer::done();
                     }});
}

}  // namespace app

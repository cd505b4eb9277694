#include "app/driver_ads.h"

#include "app/driver.h"
#include "platform/ads/ad_networks.h"

namespace app {

bool applyAdSetting(engine::World& world, std::string_view network, std::string_view name,
                    std::string_view value, std::string& why) {
  auto& networks = world.service<ads::AdNetworks>();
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
  driver.addCommand("ad", [&world](const Driver::Args& args, std::string_view) {
    if (args.size() != 3)
      return Answer::error("usage: ad <pelion|vantor> fill|latency|length|viewer <value>");
    std::string why;
    if (!applyAdSetting(world, args[0], args[1], args[2], why)) return Answer::error(why);
    return Answer::done();
  });
  driver.addCommand("net", [&world](const Driver::Args& args, std::string_view) {
    if (args.size() != 1 || (args[0] != "online" && args[0] != "offline"))
      return Answer::error("usage: net online|offline");
    world.app().setReachabilityOverride(args[0] == "online" ? engine::Reachability::ViaLocalAreaNetwork
                                                            : engine::Reachability::NotReachable);
    return Answer::done();
  });
}

}  // namespace app

#include "app/driver_ads.h"

#include "app/driver.h"
#include "platform/ads/ad_networks.h"

namespace app {

void addAdCommands(Driver& driver) {
  engine::World& world = driver.world();
  driver.addCommand("ad", [&world](const Driver::Args& args, std::string_view) {
    if (args.size() != 3)
      return Answer::error("usage: ad <pelion|vantor> fill|latency|length|viewer <value>");
    auto& networks = world.service<ads::AdNetworks>();
    ads::NetworkSettings* settings = nullptr;
    if (args[0] == "pelion") {
      settings = &networks.simulatedPelion().settings();
    } else if (args[0] == "vantor") {
      settings = &networks.simulatedVantor().settings();
    } else {
      return Answer::error("unknown ad network '" + args[0] + "' (pelion, vantor)");
    }
    std::string why;
    if (!ads::applySetting(*settings, args[1], args[2], why)) return Answer::error(why);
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

#pragma once

#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace app {

class Driver;

// Sets one setting of a simulated ad network ("pelion" or "vantor"); false with the reason on bad input.
bool applyAdSetting(engine::World& world, std::string_view network, std::string_view name,
                    std::string_view value, std::string& why);

// `ad <pelion|vantor> fill|latency|length|viewer <value>` steers a simulated ad network;
// `net online|offline` sets the device's reachability as the game sees it.
void addAdCommands(Driver& driver);

}  // namespace app

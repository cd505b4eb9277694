#pragma once

namespace app {

class Driver;

// `ad <pelion|vantor> fill|latency|length|viewer <value>` steers a simulated ad network;
// `net online|offline` sets the device's reachability as the game sees it.
void addAdCommands(Driver& driver);

}  // namespace app

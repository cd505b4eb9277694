#include "app/run_options.h"

#include <stdexcept>

#include "app/driver.h"
#include "app/driver_ads.h"
#include "content/scenes.h"

namespace app {

std::unique_ptr<engine::World> makeWorld(const RunOptions& options) {
  engine::WorldConfig config;
  config.seed = options.seed;
  if (!options.inMemoryProfile) {
    config.profilePath = options.profilePath.empty() ? engine::Prefs::defaultPath() : options.profilePath;
  }
  auto world = std::make_unique<engine::World>(config);
  if (options.offline) world->app().setReachabilityOverride(engine::Reachability::NotReachable);
  for (const std::string& setting : options.adSettings) {
    const std::vector<std::string> words = splitWords(setting);
    std::string why = "usage: <pelion|vantor> <fill|latency|length|viewer> <value>";
    if (words.size() != 3 || !applyAdSetting(*world, words[0], words[1], words[2], why)) {
      throw std::runtime_error("bad ad setting '" + setting + "': " + why);
    }
  }
  content::registerScenes(*world);
  return world;
}

}  // namespace app

#include "app/run_options.h"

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
  content::registerScenes(*world);
  return world;
}

}  // namespace app

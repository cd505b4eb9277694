/*
 * Turns a run's options into a world ready to load its first scene. The data folder is checked
 * before the world is built, and the connection and ad settings are applied before the scenes are
 * registered. A bad folder or ad setting throws, so a caller never gets a half-prepared world.
 */
#include "app/run_options.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "app/driver.h"
#include "app/driver_ads.h"
#include "content/scenes.h"

namespace app {

std::filesystem::path contentFolder(const RunOptions& options) {
  if (!options.contentDir.empty()) return options.contentDir;
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("GRAVEFIRE_CONTENT"); env && *env) return env;
  return content::defaultContentDir();
}

std::string profileFile(const RunOptions& options) {
  return options.profilePath.empty() ? engine::Prefs::defaultPath() : options.profilePath;
}

std::unique_ptr<engine::World> makeWorld(const RunOptions& options) {
  const std::filesystem::path content = contentFolder(options);
  // With the error code, a path that cannot be examined gives false instead of a filesystem
  // exception, so it ends in the same message.
  if (std::error_code ec; !std::filesystem::is_directory(content, ec))
    throw std::runtime_error("the game data folder " + content.string() + " is not a folder");
  engine::WorldConfig config;
  config.seed = options.seed;
  if (!options.inMemoryProfile) {
    config.profilePath = profileFile(options);
    config.profileMessagesTo = stderr;
  }
  auto world = std::make_unique<engine::World>(config);
  if (options.offline) world->app().setReachabilityOverride(engine::Reachability::NotReachable);
  for (const std::string& setting : options.adSettings) {
    const std::vector<std::string> words = splitWords(setting);
    // Stays the reason when the word count is wrong, as in "pelion fill", because `applyAdSetting`
    // is then not called.
    std::string why = "usage: <pelion|vantor> <fill|latency|length|viewer> <value>";
    if (words.size() != 3 || !applyAdSetting(*world, words[0], words[1], words[2], why)) {
      throw std::runtime_error("bad ad setting '" + setting + "': " + why);
    }
  }
  content::registerScenes(*world, content);
  return world;
}

}  // namespace app

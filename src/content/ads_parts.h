#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ads/pelion_vantor_ads_config.h"
#include "platform/engine.h"

namespace content {

// The ad component's configuration as content/data/ads.json gives it: the networks' ids (configuration
// for the simulated test networks, not secrets), the init moments and the test modes.
using AdsConfig = PelionVantorAdsConfig;

// Reads the file; a file that cannot be read or does not hold a valid configuration gives an error line
// naming the file and the problem, and nothing. Empty ids are valid data: the component's start-up
// refuses them itself.
std::optional<AdsConfig> readAdsConfig(const std::string& path, engine::Log& log);
std::string adsConfigPath(const std::filesystem::path& contentDir);

// The game's ad configuration from the world's content folder, read once per world on first use (at start-up,
// by the first scene built).
class AdsData final : public engine::Service {
 public:
  explicit AdsData(engine::World& world);
  const std::optional<AdsConfig>& config() const { return config_; }

 private:
  std::optional<AdsConfig> config_;
};

// The ad component's scene object with the game's configuration. Each scene holds its own copy, which
// removes itself when a kept shared instance already lives. Without a valid configuration the component
// has no ids, so it starts no network and the game goes on without adverts.
engine::SceneObject& addPelionVantorAds(engine::World& world);
engine::SceneObject& addPelionVantorAds(engine::World& world, const std::optional<AdsConfig>& config);

}  // namespace content

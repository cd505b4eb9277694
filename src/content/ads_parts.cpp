/*
 * Brings the advert settings from a JSON file into the ad component of a scene. A key table
 * describes the file, `readAdsConfig` turns it into a configuration or nothing, and `AdsData`
 * holds that result for the world, so later scenes reuse it without reading again. A bad file is
 * logged once, at that reading, and scenes are still built.
 */
#include "content/ads_parts.h"

#include "ads/pelion_vantor_ads.h"
#include "content/json_file.h"
#include "content/scenes.h"

namespace content {

namespace {

// Works for both networks' enums, which must share these four values. The words accepted in the
// file come from `InitMomentName`, so they cannot drift from the names used elsewhere.
template <typename Moment>
Choices<Moment> moments() {
  Choices<Moment> names;
  for (Moment m : {Moment::None, Moment::Creation, Moment::FirstFrame, Moment::Activation}) {
    names.emplace_back(InitMomentName(m), m);
  }
  return names;
}

// Ids are configuration for the simulated test networks, not secrets. An empty one is valid data: the
// component's start-up refuses it itself.
constexpr engine::Range<size_t> kIdLength{0, 200};

// The table is built on the first call and shared afterwards. The ids lack the Optional mark that
// the other keys carry.
const Keys<AdsConfig>& adsKeys() {
  using C = AdsConfig;
  static const Keys<AdsConfig> keys{
      key("vantorInitOn", &C::vantorInitOn, moments<InitVantorOn>(), Optional),
      key("pelionInitOn", &C::pelionInitOn, moments<InitPelionOn>(), Optional),
      key("dontDestroyOnload", &C::dontDestroyOnload, Optional),
      key("AcceptGDPRPVCOnAwake", &C::AcceptGDPRPVCOnAwake, Optional),
      key("PelionApp_Id_And", &C::PelionApp_Id_And, kIdLength),
      key("PelionInterStitial_Id_And", &C::PelionInterStitial_Id_And, kIdLength),
      key("PelionRewardedVideo_Id_And", &C::PelionRewardedVideo_Id_And, kIdLength),
      key("Pelion_App_Id_Ios", &C::Pelion_App_Id_Ios, kIdLength),
      key("Pelion_InterStitial_Id_Ios", &C::Pelion_InterStitial_Id_Ios, kIdLength),
      key("Pelion_RewardedVideo_Id_Ios", &C::Pelion_RewardedVideo_Id_Ios, kIdLength),
      key("VantorAdsId_And", &C::VantorAdsId_And, kIdLength),
      key("VantorAdsId_Ios", &C::VantorAdsId_Ios, kIdLength),
      key("useVantorAdsTestMode", &C::useVantorAdsTestMode, Optional),
      key("useToastTestMode", &C::useToastTestMode, Optional),
  };
  return keys;
}

}  // namespace

std::optional<AdsConfig> readAdsConfig(const std::string& path, engine::Log& log) {
  try {
    JsonFile file(path);
    AdsConfig config;
    // Has to be set before the keys are read, or it would overwrite the file's own choice.
    config.dontDestroyOnload = true;  // the game's own copy is the shared instance unless the file says not
    if (!file.root().is_object()) file.fail("", "must hold one JSON object");
    adsKeys().read(file, file.root(), "", config);
    return config;
  } catch (const DataError& e) {
    // Whatever was read before the failure is dropped with the local `config`, so no partial
    // configuration gets out.
    log.errorf("{}; the game goes on without adverts", e.what());
    return std::nullopt;
  }
}

std::string adsConfigPath(const std::filesystem::path& contentDir) {
  return (contentDir / "data" / "ads.json").string();
}

// Reading happens here, in the constructor, and needs the world's `ContentFolder` service.
AdsData::AdsData(engine::World& world)
    : config_(readAdsConfig(adsConfigPath(world.service<ContentFolder>().path()), world.log())) {}

engine::SceneObject& addPelionVantorAds(engine::World& world) {
  return addPelionVantorAds(world, world.service<AdsData>().config());
}

engine::SceneObject& addPelionVantorAds(engine::World& world, const std::optional<AdsConfig>& config) {
  auto& root = world.createObject("PelionVantorAds");
  auto& ads = root.add<PelionVantorAds>();
  // Kept across loads even without a configuration, so that later scenes' copies still give way to it.
  ads.dontDestroyOnload = true;
  if (!config) return root;
  // Assigns only the configuration part of the component and leaves its other state alone. This
  // includes `dontDestroyOnload`, so a file that says false overrides the true set above.
  static_cast<PelionVantorAdsConfig&>(ads) = *config;
  return root;
}

}  // namespace content

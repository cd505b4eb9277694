#include "content/ads_parts.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/pelion_vantor_ads.h"

namespace content {

namespace {

using Json = nlohmann::json;

template <typename Moment>
std::optional<Moment> parseMoment(const std::string& text) {
  for (Moment m : {Moment::None, Moment::Creation, Moment::FirstFrame, Moment::Activation}) {
    if (InitMomentName(m) == text) return m;
  }
  return std::nullopt;
}

// How one key of the file is read into the configuration; false with the reason when its value is wrong.
using Reader = std::function<bool(const Json&, AdsConfig&, std::string&)>;

Reader text(std::string AdsConfig::*member) {
  return [member](const Json& v, AdsConfig& c, std::string& why) {
    if (!v.is_string()) {
      why = "must be a text";
      return false;
    }
    c.*member = v.get<std::string>();
    return true;
  };
}

Reader flag(bool AdsConfig::*member) {
  return [member](const Json& v, AdsConfig& c, std::string& why) {
    if (!v.is_boolean()) {
      why = "must be true or false";
      return false;
    }
    c.*member = v.get<bool>();
    return true;
  };
}

template <typename Moment>
Reader moment(Moment AdsConfig::*member) {
  return [member](const Json& v, AdsConfig& c, std::string& why) {
    auto m = v.is_string() ? parseMoment<Moment>(v.get<std::string>()) : std::nullopt;
    if (!m) {
      why = "must be one of \"None\", \"Creation\", \"FirstFrame\", \"Activation\"";
      return false;
    }
    c.*member = *m;
    return true;
  };
}

struct Key {
  Reader read;
  bool required;
};

const std::map<std::string, Key, std::less<>>& keys() {
  static const std::map<std::string, Key, std::less<>> table{
      {"vantorInitOn", {moment(&AdsConfig::vantorInitOn), false}},
      {"pelionInitOn", {moment(&AdsConfig::pelionInitOn), false}},
      {"dontDestroyOnload", {flag(&AdsConfig::dontDestroyOnload), false}},
      {"AcceptGDPRPVCOnAwake", {flag(&AdsConfig::AcceptGDPRPVCOnAwake), false}},
      {"PelionApp_Id_And", {text(&AdsConfig::PelionApp_Id_And), true}},
      {"PelionInterStitial_Id_And", {text(&AdsConfig::PelionInterStitial_Id_And), true}},
      {"PelionRewardedVideo_Id_And", {text(&AdsConfig::PelionRewardedVideo_Id_And), true}},
      {"Pelion_App_Id_Ios", {text(&AdsConfig::Pelion_App_Id_Ios), true}},
      {"Pelion_InterStitial_Id_Ios", {text(&AdsConfig::Pelion_InterStitial_Id_Ios), true}},
      {"Pelion_RewardedVideo_Id_Ios", {text(&AdsConfig::Pelion_RewardedVideo_Id_Ios), true}},
      {"VantorAdsId_And", {text(&AdsConfig::VantorAdsId_And), true}},
      {"VantorAdsId_Ios", {text(&AdsConfig::VantorAdsId_Ios), true}},
      {"useVantorAdsTestMode", {flag(&AdsConfig::useVantorAdsTestMode), false}},
      {"useToastTestMode", {flag(&AdsConfig::useToastTestMode), false}},
  };
  return table;
}

}  // namespace

std::optional<AdsConfig> readAdsConfig(const std::string& path, engine::Log& log) {
  auto broken = [&](const std::string& problem) -> std::optional<AdsConfig> {
    log.errorf("{}: {}; the game goes on without adverts", path, problem);
    return std::nullopt;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return broken("cannot be read");
  std::stringstream content;
  content << in.rdbuf();
  Json doc;
  try {
    doc = Json::parse(content.str());
  } catch (const Json::parse_error& e) {
    return broken(std::string("is not valid JSON (") + e.what() + ")");
  }
  if (!doc.is_object()) return broken("must hold one JSON object");

  AdsConfig config;
  config.dontDestroyOnload = true;  // the game's own copy is the shared instance unless the file says not
  for (const auto& [name, value] : doc.items()) {
    auto it = keys().find(name);
    if (it == keys().end()) return broken("unknown key \"" + name + "\"");
    std::string why;
    if (!it->second.read(value, config, why)) return broken("\"" + name + "\" " + why);
  }
  for (const auto& [name, key] : keys()) {
    if (key.required && !doc.contains(name)) return broken("\"" + name + "\" is missing");
  }
  return config;
}

std::string adsConfigPath() {
  return std::string(GRAVEFIRE_CONTENT_DIR) + "/data/ads.json";
}

AdsData::AdsData(engine::World& world) : config_(readAdsConfig(adsConfigPath(), world.log())) {}

engine::SceneObject& addPelionVantorAds(engine::World& world) {
  return addPelionVantorAds(world, world.service<AdsData>().config());
}

engine::SceneObject& addPelionVantorAds(engine::World& world, const std::optional<AdsConfig>& config) {
  auto& root = world.createObject("PelionVantorAds");
  auto& ads = root.add<PelionVantorAds>();
  // Kept across loads even without a configuration, so that later scenes' copies still give way to it.
  ads.dontDestroyOnload = true;
  if (!config) return root;
  static_cast<PelionVantorAdsConfig&>(ads) = *config;
  return root;
}

}  // namespace content
